// Reads of content/settings.json (Platform::settings) for the few values the
// game keeps there: the ad service's application key and the credits address.
#pragma once

#include <string>

namespace up::GameSettings {

// The text under `key`, or "" when the settings are missing, the key is absent
// or its value is not a text (the caller decides what an empty value means).
std::string Text(const char* key);

}  // namespace up::GameSettings
