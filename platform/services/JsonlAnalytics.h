// Desktop analytics: appends one JSON object per event, one per line, to a
// file (analytics.jsonl beside the save), for example
//   {"time":"2024-03-05T07:08:09.123Z","event":"LevelStarted","level":3,"speed":"Speed_20","vehicle":"Vehicle_2"}
//   {"time":"2024-03-05T07:08:15.020Z","event":"AdShown","kind":"rewarded","placement":"ChestOpened"}
// "time" is UTC from DeviceClock. Each line is written and closed at once so
// that a crash loses nothing sent before it. A failed write is logged once
// and the event dropped.
#pragma once

#include "platform/services/Analytics.h"

#include <string>

namespace up {

class JsonlAnalytics : public Analytics {
public:
    explicit JsonlAnalytics(std::string filePath) : filePath_(std::move(filePath)) {}

    // analytics.jsonl in the folder of the save file at `savePath`.
    static std::string PathBesideSave(const std::string& savePath);

    void LevelStarted(int levelNumber, const std::string& speed, const std::string& vehicle) override;
    void LevelCompleted(int vehicleNumber, const std::string& speed, const std::string& extra) override;
    void ProgressComplete(int levelIndex, const std::string& speed, const std::string& vehicle) override;
    void AdEvent(AdEventType type, AdKind kind, const std::string& placement) override;

    const std::string& FilePath() const { return filePath_; }

private:
    void Append(const std::string& line);

    std::string filePath_;
};

}  // namespace up
