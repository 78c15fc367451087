// The outside services the game reaches, set up by the program (or by a test
// with doubles, see EngineContext). Game code reads them here; nothing owns
// them but the App.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace up {

class KeyValueStore;
class AdService;
class Analytics;
class HapticsDevice;
class NotificationService;
class Browser;

struct Platform {
    static inline KeyValueStore* store = nullptr;
    static inline AdService* ads = nullptr;
    static inline Analytics* analytics = nullptr;
    static inline HapticsDevice* haptics = nullptr;
    static inline NotificationService* notifications = nullptr;
    static inline Browser* browser = nullptr;
    static inline const nlohmann::json* settings = nullptr;  // the parsed content/settings.json

    // Counters the program's stop conditions and reports read.
    static inline int levelsCompleted = 0;
    // Called by the game for each completed level when --report is on.
    static inline std::function<void(const std::string& jsonLine)> reportLine;
};

}  // namespace up
