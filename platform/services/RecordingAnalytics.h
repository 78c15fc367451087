// Test double: remembers every event with its arguments, in order.
#pragma once

#include "platform/services/Analytics.h"

#include <string>
#include <vector>

namespace up {

enum class AnalyticsEvent { LevelStarted, LevelCompleted, ProgressComplete };

struct RecordedAnalyticsEvent {
    AnalyticsEvent event = AnalyticsEvent::LevelStarted;
    int number = 0;       // level number, vehicle number or level index, by event
    std::string speed;
    std::string text;     // vehicle text, or the extra text of LevelCompleted
    bool operator==(const RecordedAnalyticsEvent&) const = default;
};

struct RecordedAdEvent {
    AdEventType type = AdEventType::Requested;
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    bool operator==(const RecordedAdEvent&) const = default;
};

class RecordingAnalytics : public Analytics {
public:
    void LevelStarted(int levelNumber, const std::string& speed, const std::string& vehicle) override {
        events.push_back({AnalyticsEvent::LevelStarted, levelNumber, speed, vehicle});
    }
    void LevelCompleted(int vehicleNumber, const std::string& speed, const std::string& extra) override {
        events.push_back({AnalyticsEvent::LevelCompleted, vehicleNumber, speed, extra});
    }
    void ProgressComplete(int levelIndex, const std::string& speed, const std::string& vehicle) override {
        events.push_back({AnalyticsEvent::ProgressComplete, levelIndex, speed, vehicle});
    }
    void AdEvent(AdEventType type, AdKind kind, const std::string& placement) override {
        adEvents.push_back({type, kind, placement});
    }

    std::vector<RecordedAnalyticsEvent> events;  // the three progress events
    std::vector<RecordedAdEvent> adEvents;
};

}  // namespace up
