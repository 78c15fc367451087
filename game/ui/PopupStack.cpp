#include "game/ui/PopupStack.h"

#include <algorithm>

#include "game/ui/Popup.h"

namespace up {

void PopupStack::Add(Popup& popup, size_t maxAlive) {
    std::erase_if(live_, [](const Ref<Popup>& p) { return !p; });
    live_.push_back(Ref<Popup>(&popup));
    while (live_.size() > std::max<size_t>(1, maxAlive)) {
        live_.front()->Delete();
        live_.erase(live_.begin());
    }
}

namespace {
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

void PopupStack::Separate(float canvasScale) {
    std::erase_if(live_, [](const Ref<Popup>& p) { return !p; });
    if (live_.size() < 2 || canvasScale <= 0) return;
    // From the newest up: each older one moves up over every newer box it covers.
    std::vector<Rect> placed{live_.back()->LabelScreenBox(canvasScale)};
    for (size_t i = live_.size() - 1; i-- > 0;) {
        Popup& older = *live_[i];
        Rect box = older.LabelScreenBox(canvasScale);
        float lift = 0;
        for (bool moved = true; moved;) {  // each pass clears one more box; at most one per newer pop-up
            moved = false;
            for (const Rect& b : placed)
                if (Overlap(box, b)) {
                    float up = b.y + b.height - box.y;
                    box.y += up;
                    lift += up;
                    moved = true;
                }
        }
        if (lift > 0) older.Raise(lift / canvasScale);
        placed.push_back(box);
    }
}

}  // namespace up
