// Keeps the floating reward pop-ups that are alive apart on screen: each new
// one rises from its own point and pushes the older ones over it upward, so
// the labels of a row of coins taken in quick succession read as a column of
// separate "+1"s instead of one smear.
#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace up {

class Popup;

class PopupStack {
public:
    // A pop-up just created; it goes at the bottom of the stack. Beyond
    // `maxAlive` the oldest go at once, so a long row of coins keeps a short column.
    void Add(Popup& popup, size_t maxAlive);
    // Pushes every older pop-up up until its label clears the one below it,
    // where the two would cover each other horizontally. Run once a frame after
    // the pop-ups' animations have moved them. `canvasScale` = screen pixels per
    // interface unit. Pop-ups that removed themselves drop out.
    void Separate(float canvasScale);
    // Pop-ups alive, oldest first.
    const std::vector<Ref<Popup>>& live() const { return live_; }

private:
    std::vector<Ref<Popup>> live_;
};

}  // namespace up
