// A colour ramp over 0..1: colour keys and alpha keys evaluated separately,
// either blended linearly between keys or held fixed.
#pragma once

#include "platform/core/Types.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace up {

struct GradientColorKey {
    Color color;  // alpha is ignored: alpha comes from the alpha keys
    float time = 0;  // 0..1
};

struct GradientAlphaKey {
    float alpha = 1;  // 0..1
    float time = 0;   // 0..1
};

enum class GradientMode {
    Blend,  // linear between neighbouring keys
    Fixed,  // the colour of the first key at or after t: each key's colour spans back to the previous key
};

class Gradient {
public:
    // Opaque white everywhere.
    Gradient();
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas,
             GradientMode mode = GradientMode::Blend);

    // t is clamped to 0..1; before the first key the first key holds, after the last the last.
    Color Evaluate(float t) const;

    // Keys in any order (sorted by time, equal times keep their order and make a hard
    // edge); an empty list means opaque white.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    const std::vector<GradientColorKey>& ColorKeys() const { return colors_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphas_; }

    GradientMode mode = GradientMode::Blend;

private:
    std::vector<GradientColorKey> colors_;  // sorted by time, never empty
    std::vector<GradientAlphaKey> alphas_;  // sorted by time, never empty
};

// Reads a gradient written by a designer. Accepted forms:
//   [[colour, t], ...]                                      colour keys only
//   {"colors": [[colour, t], ...], "alphas": [[a, t], ...], "mode": "Blend" | "Fixed"}
// colour is anything ParseColor reads ("#RRGGBB", "#RRGGBBAA", [r, g, b], [r, g, b, a]);
// t and a are 0..1. Without "alphas" the alpha keys are taken from the colours
// ("#FF000080" at 0.5 gives alpha 0.5 there). "alphas" and "mode" are optional;
// "colors" needs at least one key. On error `out` is left unchanged.
bool FromJson(const nlohmann::json& j, Gradient& out, std::string& error);

}  // namespace up
