// The analytics service: the game's three events, each with its arguments in
// the order the game sends them. Speed and vehicle texts arrive already
// formatted ("Speed_12.5", "Vehicle_3"). Sending never fails toward the game.
#pragma once

#include <string>

namespace up {

class Analytics {
public:
    virtual ~Analytics() = default;

    // A run starts: level number (index + 1), "Speed_…", "Vehicle_…".
    virtual void LevelStarted(int levelNumber, const std::string& speed, const std::string& vehicle) = 0;
    // A vehicle is switched on: number of the vehicle being left, "Speed_…", extra text (empty from the game).
    virtual void LevelCompleted(int vehicleNumber, const std::string& speed, const std::string& extra) = 0;
    // The level number rises: the new level index, "Speed_…", "Vehicle_…".
    virtual void ProgressComplete(int levelIndex, const std::string& speed, const std::string& vehicle) = 0;
};

}  // namespace up
