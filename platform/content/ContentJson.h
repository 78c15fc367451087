// Reading the text of a content file as JSON: comments allowed, and every
// number must fit the float or integer it will be read into, so that no
// reader downstream converts an out-of-range value.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace up {

// Parses `text`; false with a one-line `error` naming `shownName` when the
// text is not JSON or holds a number beyond the float range.
bool ParseContentJson(const std::string& text, const std::string& shownName, nlohmann::json& out, std::string& error);

// `j` as an int: true only for a number without a fraction within the int
// range (a cast of any other number would be undefined or wrap).
bool ContentInt(const nlohmann::json& j, int& out);

}  // namespace up
