// What the interface draws over everything while a test advertisement shows:
// a plain description, so the interface does not depend on the ad service.
#pragma once

#include <string>

#include "platform/ui/Rect.h"

namespace up {

struct AdOverlayView {
    bool visible = false;
    std::string title = "Test ad";
    std::string subtitle;                     // e.g. "Rewarded video" or the placement; may be empty
    float secondsLeft = 0;                    // countdown, seconds; 0 once it has ended
    Rect closeRect{0.84f, 0.03f, 0.12f, 0.07f};  // normalised 0..1, origin top-left, y down
    bool closeEnabled = false;
};

}  // namespace up
