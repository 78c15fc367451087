/*
 * Evaluates colour ramps and builds them from JSON. Key lists enter through SetKeys, which fills
 * in empty lists and sorts both by time, so Evaluate can rely on a first and a last key and search
 * between them. Colour and alpha run through the same Sample template one after the other, so the
 * two lists may differ in length and key times. FromJson gathers and checks keys in local vectors
 * and assigns a finished Gradient as its last step.
 */
#include "platform/core/Gradient.h"

#include "platform/core/ColorUtil.h"
#include "platform/core/Mathf.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace up {

namespace {

// Index of the first key whose time is >= t (keys.size() when none).
template <typename Key>
std::size_t FirstAtOrAfter(const std::vector<Key>& keys, float t) {
    // Binary search, so the keys have to be sorted by time already.
    return std::size_t(std::lower_bound(keys.begin(), keys.end(), t,
                                        [](const Key& k, float x) { return k.time < x; }) -
                       keys.begin());
}

// Blend or hold between the keys around t; `get` reads the keyed quantity.
template <typename Key, typename T, typename Get>
T Sample(const std::vector<Key>& keys, float t, GradientMode mode, Get get) {
    // These two returns cover everything outside the keyed span, including a list with one key or
    // with all keys at one time. They also make i - 1 a valid index below: past them t is greater
    // than the first time and less than the last.
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    std::size_t i = FirstAtOrAfter(keys, t);  // 1 <= i < size here
    // With keys at 0.3 and 0.7, t = 0.5 finds index 1 and returns the later key unblended.
    if (mode == GradientMode::Fixed) return get(keys[i]);
    // With several keys at one time the last of them starts the next span.
    const Key& a = keys[i - 1];
    // For times 0, 0.5, 0.5, 1, t = 0.5 finds index 1 and ends the first span, while t = 0.6 finds
    // index 3 and blends from index 2. That is the hard edge.
    const Key& b = keys[i];
    // The divisor is positive because a.time < t <= b.time. Keys at 0.2 and 0.6 with t = 0.3 give
    // f = 0.25.
    float f = (t - a.time) / (b.time - a.time);
    return get(a) + (get(b) - get(a)) * f;
}

template <typename Key>
void SortByTime(std::vector<Key>& keys) {
    // Stability matters: for keys at equal times, the given order decides which one ends a span
    // and which one starts the next.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

Gradient::Gradient() { SetKeys({}, {}); }

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas, GradientMode mode_)
    : mode(mode_) {
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
    // Each list gets its own default, so a gradient given only colours is fully opaque and one
    // given only alphas is white.
    if (colors_.empty()) colors_ = {{Color::White(), 0.0f}, {Color::White(), 1.0f}};
    if (alphas_.empty()) alphas_ = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    SortByTime(colors_);
    SortByTime(alphas_);
}

Color Gradient::Evaluate(float t) const {
    // A NaN would fail both range checks in Sample and make the search return index 0, so keys[i -
    // 1] would read before the list. It is turned into 0 first.
    t = std::isnan(t) ? 0.0f : Mathf::Clamp01(t);
    Vector3 rgb = Sample<GradientColorKey, Vector3>(colors_, t, mode, [](const GradientColorKey& k) {
        return Vector3(k.color.r, k.color.g, k.color.b);
    });
    float alpha = Sample<GradientAlphaKey, float>(alphas_, t, mode, [](const GradientAlphaKey& k) { return k.alpha; });
    return Color(rgb.x, rgb.y, rgb.z, alpha);
}

namespace {

bool ReadTime(const nlohmann::json& j, float& out, std::string& error) {
    // The type is tested first because get<double>() throws on a non-number. The range test is
    // negated so that NaN fails too, and it runs on the double, before narrowing to float can
    // round a value just above 1 down to 1.
    if (!j.is_number() || !(j.get<double>() >= 0.0 && j.get<double>() <= 1.0)) {
        error = "time " + j.dump() + " is not a number in 0..1";
        return false;
    }
    out = j.get<float>();
    return true;
}

// Fills both lists in step: entry i of alphasFromColors holds the alpha and time of colour key i.
// The caller decides whether to use those alphas.
bool ReadColorKeys(const nlohmann::json& list, std::vector<GradientColorKey>& keys,
                   std::vector<GradientAlphaKey>& alphasFromColors, std::string& error) {
    if (!list.is_array() || list.empty()) {
        error = "gradient: expected a non-empty list of [colour, time] keys";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        std::string why;
        GradientColorKey key;
        if (!e.is_array() || e.size() != 2) {
            why = "expected [colour, time]";
        } else if (ParseColor(e[0], key.color, why) && ReadTime(e[1], key.time, why)) {
            // Reached only when both parts parsed, so a bad entry adds to neither list. When one
            // fails, why holds the message from that part.
            keys.push_back(key);
            alphasFromColors.push_back({key.color.a, key.time});
            continue;
        }
        // The index counts from 0 in the order written, before any sorting.
        error = "gradient colour key " + std::to_string(i) + ": " + why;
        return false;
    }
    return true;
}

bool ReadAlphaKeys(const nlohmann::json& list, std::vector<GradientAlphaKey>& keys, std::string& error) {
    if (!list.is_array() || list.empty()) {
        error = "gradient \"alphas\": expected a non-empty list of [alpha, time] keys";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        std::string why;
        GradientAlphaKey key;
        if (!e.is_array() || e.size() != 2) {
            why = "expected [alpha, time]";
        } else if (!e[0].is_number() || !(e[0].get<double>() >= 0.0 && e[0].get<double>() <= 1.0)) {
            why = "alpha " + e[0].dump() + " is not a number in 0..1";
        } else if (ReadTime(e[1], key.time, why)) {
            key.alpha = e[0].get<float>();
            keys.push_back(key);
            continue;
        }
        error = "gradient alpha key " + std::to_string(i) + ": " + why;
        return false;
    }
    return true;
}

}  // namespace

// Keys may be written in any order, since the constructor call at the end sorts them.
bool FromJson(const nlohmann::json& j, Gradient& out, std::string& error) {
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas, alphasFromColors;
    GradientMode mode = GradientMode::Blend;

    if (j.is_array()) {
        if (!ReadColorKeys(j, colors, alphasFromColors, error)) return false;
        alphas = std::move(alphasFromColors);
    } else if (j.is_object()) {
        // Unknown names are rejected up front, so a misspelling such as "alpha" gives an error
        // instead of silently losing the alpha keys.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "colors" && it.key() != "alphas" && it.key() != "mode") {
                error = "gradient: unknown field \"" + it.key() + "\" (expected colors, alphas, mode)";
                return false;
            }
        }
        if (!j.contains("colors")) {
            error = "gradient: missing \"colors\"";
            return false;
        }
        // The alphas found in the colours are collected either way and dropped when an explicit
        // "alphas" list is present.
        if (!ReadColorKeys(j["colors"], colors, alphasFromColors, error)) return false;
        if (j.contains("alphas")) {
            if (!ReadAlphaKeys(j["alphas"], alphas, error)) return false;
        } else {
            alphas = std::move(alphasFromColors);
        }
        if (j.contains("mode")) {
            const nlohmann::json& m = j["mode"];
            // Comparing a JSON value of another type with a string is simply false, so a number
            // here ends in the error branch.
            if (m == "Blend") {
                mode = GradientMode::Blend;
            } else if (m == "Fixed") {
                mode = GradientMode::Fixed;
            } else {
                error = "gradient \"mode\": " + m.dump() + " is not \"Blend\" or \"Fixed\"";
                return false;
            }
        }
    } else {
        error = "gradient: expected [[colour, time], ...] or {\"colors\": [...], \"alphas\": [...]}";
        return false;
    }
    out = Gradient(std::move(colors), std::move(alphas), mode);
    return true;
}

}  // namespace up
