/*
 * Looks a key up in the loaded settings, falling back to an empty text.
 */
#include "game/flow/GameSettings.h"

#include <nlohmann/json.hpp>

#include "platform/app/Platform.h"

namespace up::GameSettings {

std::string Text(const char* key) {
    if (!Platform::settings) return "";
    const nlohmann::json& j = *Platform::settings;
    if (!j.is_object()) return "";
    auto it = j.find(key);
    // The type is tested first because get throws on a non-string.
    if (it == j.end() || !it->is_string()) return "";
    return it->get<std::string>();
}

}  // namespace up::GameSettings
