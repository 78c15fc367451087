/*
 * Turns each analytics event into one line of JSON. Event() starts an object with the time and
 * name, the calling method adds its own fields, Line() serialises it and Append() writes it out.
 * The JSON type keeps insertion order, so the order of the assignments is the order of the fields
 * in the file.
 */
#include "platform/services/JsonlAnalytics.h"

#include "platform/core/Log.h"
#include "platform/storage/DeviceClock.h"
#include "platform/storage/SaveLocation.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace up {

namespace {

using Json = nlohmann::ordered_json;

Json Event(std::string_view name) {
    Json j;
    j["time"] = DeviceClock::FormatIso8601Utc(DeviceClock::UtcNow());
    j["event"] = std::string(name);
    return j;
}

// Texts that are not valid UTF-8 are written with replacement characters rather than dropped.
std::string Line(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace

std::string_view AdEventName(AdEventType type) {
    switch (type) {
        case AdEventType::Requested: return "AdRequested";
        case AdEventType::Shown: return "AdShown";
        case AdEventType::Closed: return "AdClosed";
        case AdEventType::Rewarded: return "AdRewarded";
        case AdEventType::Failed: return "AdFailed";
        case AdEventType::NotFilled: return "AdNotFilled";
    }
    // Reached only by a value outside the enum.
    return "AdUnknown";
}

std::string_view AdKindName(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded" : "interstitial"; }

std::string JsonlAnalytics::PathBesideSave(const std::string& savePath) {
    return (std::filesystem::path(SaveFolder(savePath)) / "analytics.jsonl").string();
}

void JsonlAnalytics::LevelStarted(int levelNumber, const std::string& speed, const std::string& vehicle) {
    Json j = Event("LevelStarted");
    j["level"] = levelNumber;
    j["speed"] = speed;
    j["vehicle"] = vehicle;
    Append(Line(j));
}

void JsonlAnalytics::LevelCompleted(int vehicleNumber, const std::string& speed, const std::string& extra) {
    Json j = Event("LevelCompleted");
    // A number here, while the other two progress events write "vehicle" as text; a reader of the
    // file must check "event" first.
    j["vehicle"] = vehicleNumber;
    j["speed"] = speed;
    j["extra"] = extra;
    Append(Line(j));
}

void JsonlAnalytics::ProgressComplete(int levelIndex, const std::string& speed, const std::string& vehicle) {
    Json j = Event("ProgressComplete");
    // The index, not the number LevelStarted writes: index 2 is logged as 2 here and as 3 there.
    j["level"] = levelIndex;
    j["speed"] = speed;
    j["vehicle"] = vehicle;
    Append(Line(j));
}

void JsonlAnalytics::AdEvent(AdEventType type, AdKind kind, const std::string& placement) {
    Json j = Event(AdEventName(type));
    j["kind"] = AdKindName(kind);
    j["placement"] = placement;
    Append(Line(j));
}

void JsonlAnalytics::Append(const std::string& line) {
    // Append mode creates a missing file but not a missing folder; binary mode keeps "\n" as a
    // single byte on Windows too.
    std::FILE* f = std::fopen(filePath_.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // Saved before fclose, which may change errno.
    int err = errno;
    // The line may sit in the stdio buffer until now, so a full disk can show up only at the
    // close.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok)
        Log::ErrorOnce("analytics-write:" + filePath_,
                       "analytics: cannot write " + filePath_ + " (" + std::strerror(err) + "); events are dropped");
}

}  // namespace up
