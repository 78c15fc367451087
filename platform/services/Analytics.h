// The analytics service: the game's three progress events, each with its
// arguments in the order the game sends them, and the life of every ad by
// placement. Speed and vehicle texts arrive already formatted ("Speed_12.5",
// "Vehicle_3"). Sending never fails toward the game.
#pragma once

#include <string>
#include <string_view>

#include "platform/services/AdService.h"

namespace up {

// What happened to an ad. Requested: the game asked for it. Shown / Closed:
// it started and stopped playing. Rewarded / Failed: a rewarded video's
// result after it played (watched to the end / closed early). NotFilled: the
// service had nothing to show for the request.
enum class AdEventType { Requested, Shown, Closed, Rewarded, Failed, NotFilled };

// The event's name as written: "AdRequested", "AdShown", "AdClosed",
// "AdRewarded", "AdFailed", "AdNotFilled".
std::string_view AdEventName(AdEventType type);
// "interstitial" or "rewarded".
std::string_view AdKindName(AdKind kind);

class Analytics {
public:
    virtual ~Analytics() = default;

    // A run starts: level number (index + 1), "Speed_…", "Vehicle_…".
    virtual void LevelStarted(int levelNumber, const std::string& speed, const std::string& vehicle) = 0;
    // A vehicle is switched on: number of the vehicle being left, "Speed_…", extra text (empty from the game).
    virtual void LevelCompleted(int vehicleNumber, const std::string& speed, const std::string& extra) = 0;
    // The level number rises: the new level index, "Speed_…", "Vehicle_…".
    virtual void ProgressComplete(int levelIndex, const std::string& speed, const std::string& vehicle) = 0;
    // An ad of `kind` for `placement` reached the step `type`.
    virtual void AdEvent(AdEventType type, AdKind kind, const std::string& placement) = 0;
};

}  // namespace up
