// SpriteGenerator: the interface's procedural images (rounded panels, pills,
// circles, currency icons), anti-aliased from signed distances. Each returns
// RGBA8 rows from the top down, ready for Texture::FromPixels.
//
// Parameters come from the sprite's JSON ("shape" plus the fields below);
// missing ones take the defaults shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Types.h"

namespace up {

struct GeneratedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top down
    Vector4 border{0, 0, 0, 0};  // suggested 9-slice insets: left, bottom, right, top (pixels)
    // A white box with round corners (roundedRect, circle): their radius in
    // pixels, which soft shadows of it are drawn with; -1 for other shapes.
    float cornerRadius = -1;
};

// A flag: equal stripes with emblems painted over them, in order. Emblem sizes
// and offsets are in units of the flag's height, from its centre (y up).
struct FlagEmblem {
    enum class Shape { Circle, Ring, Star, Cross, NordicCross, Saltire, Triangle, Diamond, Crescent };
    Shape shape = Shape::Circle;
    Color color = Color::White();
    float scale = 1;            // 1, emblem size factor
    Vector2 offset{0, 0};       // (0, 0), from the flag's centre
};

struct FlagDesc {
    std::vector<Color> stripes;     // top to bottom, or hoist to fly when vertical
    bool vertical = false;
    float cornerRadius = 0.08f;     // 0.08, in units of the height
    std::vector<FlagEmblem> emblems;
};

class SpriteGenerator {
public:
    // Shapes: "roundedRect" (size, radius), "circle" (size), "ring" (size,
    // thickness), "softShadow" (size, radius, blur), "coin" (size), "gem"
    // (size), "cross" (size, thickness), "check" (size, thickness), "flag"
    // ([width, height], stripes, vertical, cornerRadius, emblems), and
    // "picture" (size, parts): a small drawing made of parts painted in order
    // on a canvas from -50 to 50 on both axes (y up), each one of
    //   {"circle": [x, y, r]}            {"ring": [x, y, r], "width": w}
    //   {"box": [x, y, w, h], "radius": r, "angle": degrees}
    //   {"poly": [[x, y], ...]}          {"line": [x1, y1, x2, y2], "width": w}
    // with an optional "color" (default white) — icons.
    // White shapes are meant to be tinted by the Image colour; coin and gem
    // are drawn in their own colours. False with `error` for an unknown shape
    // or bad parameters.
    static bool Generate(const nlohmann::json& desc, GeneratedImage& out, std::string& error);

    static GeneratedImage RoundedRect(int width, int height, float radius);
    static GeneratedImage Circle(int size);
    static GeneratedImage Ring(int size, float thickness);
    static GeneratedImage SoftShadow(int width, int height, float radius, float blur);
    // A white box with elliptical corners of `corner` pixels (per axis), `pad`
    // clear pixels from the image's edge, blurred by a Gaussian of `sigma`
    // pixels: what a soft shadow of a rounded panel draws from.
    static GeneratedImage BlurredBox(int width, int height, Vector2 corner, float pad, float sigma);
    // Blurs `values` (rows of `width`) by a Gaussian of `sigma` pixels in place;
    // what lies beyond the edges counts as 0.
    static void Blur(std::vector<float>& values, int width, int height, float sigma);
    static GeneratedImage Coin(int size);
    static GeneratedImage Gem(int size);
    static GeneratedImage Cross(int size, float thickness);
    static GeneratedImage Check(int size, float thickness);
    static GeneratedImage Flag(int width, int height, const FlagDesc& desc);
    static bool Picture(int size, const nlohmann::json& parts, GeneratedImage& out, std::string& error);
};

}  // namespace up
