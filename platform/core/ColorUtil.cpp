/*
 * Reads colours from hex strings or JSON arrays and converts between RGB and hue, saturation and
 * value. ParseColor hands strings to ParseHexColor and checks array components itself; both
 * collect channels locally and write `out` only after everything has parsed. The HSV functions
 * work on six sectors of the hue circle.
 */
#include "platform/core/ColorUtil.h"

#include "platform/core/Mathf.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace up {

namespace {

// Returns -1 for a non-hex character, which ParseHexColor takes as failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* kColorForms = "expected [r, g, b], [r, g, b, a] with components 0..1, or \"#RRGGBB\" / \"#RRGGBBAA\"";

}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < (text.size() - 1) / 2; ++i) {
        // Pair i starts at text[1 + 2 * i], just past the '#'. In "#FF8000" pair 1 is "80": 8 * 16
        // + 0 = 128, and 128 / 255 is about 0.502.
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = float(hi * 16 + lo) / 255.0f;
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

bool ParseColor(const nlohmann::json& j, Color& out, std::string& error) {
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        if (ParseHexColor(text, out)) return true;
        error = "colour \"" + text + "\": " + kColorForms;
        return false;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
        error = std::string("colour: ") + kColorForms;
        return false;
    }
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            error = "colour component " + std::to_string(i) + " is not a number";
            return false;
        }
        double c = j[i].get<double>();
        // The negated range test also rejects NaN, for which both comparisons are false.
        if (!(c >= 0.0 && c <= 1.0)) {
            error = "colour component " + std::to_string(i) + " = " + j[i].dump() +
                    " is outside 0..1 (write 0..1 floats or \"#RRGGBB\")";
            return false;
        }
        channels[i] = float(c);
    }
    out = Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

Color HSVToRGB(float h, float s, float v) {
    s = Mathf::Clamp01(s);
    if (s == 0.0f) return Color(v, v, v, 1);
    float h6 = Mathf::Repeat(h, 1.0f) * 6.0f;
    // The min keeps the sector within 0..5 should h6 round up to 6.
    int sector = std::min(5, int(std::floor(h6)));
    float f = h6 - float(sector);
    // p is the lowest channel, q falls and t rises across a sector. h = 0.25 with s = v = 1 gives
    // h6 = 1.5, sector 1, f = 0.5 and q = 0.5, hence (0.5, 1, 0).
    float p = v * (1 - s);
    float q = v * (1 - s * f);
    float t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return Color(v, t, p, 1);
        case 1: return Color(q, v, p, 1);
        case 2: return Color(p, v, t, 1);
        case 3: return Color(p, q, v, 1);
        case 4: return Color(t, p, v, 1);
        default: return Color(v, p, q, 1);
    }
}

void RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float maxc = std::max({c.r, c.g, c.b});
    float minc = std::min({c.r, c.g, c.b});
    float delta = maxc - minc;
    v = maxc;
    s = maxc > 0 ? delta / maxc : 0.0f;
    if (delta <= 0) {
        h = 0;
        return;
    }
    float sector;  // 0..6 around the hue circle
    // With red highest the sector is negative when blue exceeds green: (1, 0, 0.5) gives -0.5,
    // which Repeat wraps to a hue of about 0.917.
    if (maxc == c.r)
        sector = (c.g - c.b) / delta;
    else if (maxc == c.g)
        sector = 2 + (c.b - c.r) / delta;
    else
        sector = 4 + (c.r - c.g) / delta;
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
    if (h >= 1.0f) h = 0.0f;
}

}  // namespace up
