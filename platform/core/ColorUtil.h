// Colour parsing for designer data and hue/saturation/value conversion.
#pragma once

#include "platform/core/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace up {

// "#RRGGBB" or "#RRGGBBAA", hex digits in either case; false (out untouched) otherwise.
bool ParseHexColor(std::string_view text, Color& out);

// Reads [r, g, b], [r, g, b, a] (each 0..1) or a hex string as ParseHexColor.
// Components outside 0..1 (e.g. [255, 0, 0]) are errors. On error `out` is
// left unchanged and `error` says what is wrong.
bool ParseColor(const nlohmann::json& j, Color& out, std::string& error);

// Opaque colour from hue, saturation and value, each 0..1; hue wraps (1 == 0),
// saturation is clamped to 0..1, value is not (above 1 gives a brighter-than-white colour).
Color HSVToRGB(float h, float s, float v);
// Inverse of HSVToRGB for r, g, b >= 0: h in [0, 1) (0 for greys), s in 0..1, v = max(r, g, b).
void RGBToHSV(const Color& c, float& h, float& s, float& v);

}  // namespace up
