/*
 * Draws sprite images in memory as 8-bit RGBA with rows from the top down, from a JSON description
 * or from direct parameters. Generate checks the description and hands it to the drawing method of
 * its shape. Plain shapes give a distance field to WhiteShape, which turns it into the alpha of a
 * white image, while coloured ones give a shading function to Painted or PaintedRect, which
 * average 16 samples a pixel. Blank allocates and Put stores the pixels on all these routes. No
 * state is kept between calls, but inside Picture one callback prepares what the next one reads,
 * so their order matters.
 */
#include "platform/ui/SpriteGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentJson.h"
#include "platform/core/ColorUtil.h"

namespace up {

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Rises from 0 at a to 1 at b with a flat slope at both ends, and is 0.5 halfway. a and b must
// differ; SoftShadow ensures it by raising its blur to at least 1.
float SmoothStep(float a, float b, float x) {
    float t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}
// Coverage of a pixel by the inside (d < 0) of a distance field in pixels.
float Cover(float d) { return Clamp01(0.5f - d); }

// Signed distance from p to a box centred on the origin with half-size `half` and corner radius r,
// negative inside. r is first cut to the shorter half-side, so an oversized radius gives a pill
// rather than a broken field. With half (64, 64) and r 40, the point (64, 0) gives q = (40, -24),
// so 40 + 0 - 40 = 0: exactly on the edge.
float SdRoundBox(Vector2 p, Vector2 half, float r) {
    r = std::min({r, half.x, half.y});
    Vector2 q = glm::abs(p) - half + Vector2(r);
    return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Distance from p to the nearest point of the segment a-b. h is the position of that point along
// the segment, held to 0..1, so past either end the distance is to the end point and a stroke
// built on it gets round caps.
float SdSegment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    float h = Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h);
}

// Five-pointed star of outer radius r; rf = inner/outer ratio (0..1).
float SdStar5(Vector2 p, float r, float rf) {
    // k1 and k2 are unit normals of the star's mirror lines. Together with the two abs calls, the
    // reflections below fold the plane onto one half of the top point, so a single edge has to be
    // measured instead of ten.
    const Vector2 k1(0.809016994f, -0.587785252f);
    const Vector2 k2(-k1.x, k1.y);
    p.x = std::abs(p.x);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    // Moves the tip to the origin. ba then runs from the tip to the neighbouring inner corner of a
    // star of radius 1, which is why h is limited to r and not to 1.
    p.y -= r;
    Vector2 ba = rf * Vector2(-k1.y, k1.x) - Vector2(0, 1);
    float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    // The side of the edge gives the sign: the star's centre is now at (0, -r), which makes the
    // cross product negative, so the inside is negative as in the other fields.
    float s = (p.y * ba.x - p.x * ba.y) >= 0 ? 1.0f : -1.0f;
    return glm::length(p - ba * h) * s;
}

// Takes 0xRRGGBB; alpha is passed apart and is 1 unless given.
Color Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}

// Straight-alpha "over".
Color Over(Color dst, Color src) {
    // The result is divided by its own alpha to stay straight, hence the early return for zero.
    // White at alpha 0.5 over opaque black gives a = 1 and channels of 0.5.
    float a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return Color::Clear();
    auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

// Sides below 1 are raised to 1, so the image always has a pixel and the samplers can divide by
// its size. Callers therefore loop over img.width and img.height rather than their own arguments.
// All bytes start at 0, which is fully transparent.
GeneratedImage Blank(int w, int h) {
    GeneratedImage img;
    img.width = std::max(1, w);
    img.height = std::max(1, h);
    img.rgba.assign(size_t(img.width) * img.height * 4, 0);
    return img;
}

// Stores one pixel, with row 0 at the top. x and row are not checked, so callers must stay inside
// the image. Channels are clamped before the cast, since colours read from number arrays can lie
// outside 0..1, and then rounded: 0.5 becomes 127.5 and is stored as 128.
void Put(GeneratedImage& img, int x, int row, Color c) {
    uint8_t* px = &img.rgba[(size_t(row) * img.width + x) * 4];
    px[0] = uint8_t(std::lround(Clamp01(c.r) * 255));
    px[1] = uint8_t(std::lround(Clamp01(c.g) * 255));
    px[2] = uint8_t(std::lround(Clamp01(c.b) * 255));
    px[3] = uint8_t(std::lround(Clamp01(c.a) * 255));
}

// White shape from a distance field: `dist` takes the pixel centre relative to
// the image centre (y up) and returns pixels outside (> 0) or inside (< 0).
GeneratedImage WhiteShape(int w, int h, const std::function<float(Vector2)>& dist) {
    GeneratedImage img = Blank(w, h);
    Vector2 c(img.width * 0.5f, img.height * 0.5f);
    for (int row = 0; row < img.height; ++row)
        for (int x = 0; x < img.width; ++x) {
            // Rows count down while y points up, hence the flip. In an image 4 high, row 0 gives y
            // = 1.5 and row 3 gives y = -1.5.
            Vector2 p(x + 0.5f - c.x, (img.height - row - 0.5f) - c.y);
            // The colour stays white even where alpha is 0, so filtering across the edge of the
            // shape does not mix in a dark fringe.
            Put(img, x, row, {1, 1, 1, Cover(dist(p))});
        }
    return img;
}

// Coloured picture from a shading function in unit coordinates (-0.5..0.5,
// y up), 4x4 supersampled so that inner edges are smooth too.
// `pixelCovered`, when given, is asked first with the square that a pixel's
// samples span (same coordinates as `shade`); false means `shade` is clear at
// every one of them, and the pixel is left clear without sampling.
GeneratedImage Painted(int size, const std::function<Color(Vector2)>& shade,
                       const std::function<bool(Vector2, Vector2)>& pixelCovered = nullptr) {
    GeneratedImage img = Blank(size, size);
    const int n = 4;
    for (int row = 0; row < img.height; ++row)
        for (int x = 0; x < img.width; ++x) {
            if (pixelCovered) {
                // The square of this pixel in shading units. At size 128 the top left pixel spans
                // x -0.5 to -0.4921875 and y 0.4921875 to 0.5. The question is asked right before
                // the pixel's own samples are taken; Picture relies on that order.
                Vector2 lo(float(x) / img.width - 0.5f, float(img.height - row - 1) / img.height - 0.5f);
                Vector2 hi(float(x + 1) / img.width - 0.5f, float(img.height - row) / img.height - 0.5f);
                if (!pixelCovered(lo, hi)) continue;  // Blank is already clear
            }
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    Vector2 p((x + (sx + 0.5f) / n) / img.width - 0.5f,
                              (img.height - row - (sy + 0.5f) / n) / img.height - 0.5f);
                    Color c = shade(p);
                    // Colours are summed weighted by alpha and divided by the alpha sum
                    // afterwards. With 4 of 16 samples opaque red and the rest clear, the pixel
                    // becomes full red at alpha 0.25; a plain average would darken the red to 0.25
                    // as well.
                    r += c.r * c.a; g += c.g * c.a; b += c.b * c.a; a += c.a;
                }
            Color out = a > 0 ? Color{r / a, g / a, b / a, a / (n * n)} : Color::Clear();
            Put(img, x, row, out);
        }
    return img;
}

// Like Painted for a width x height picture; the shading function takes
// coordinates in units of the height: x in -aspect/2..aspect/2, y in -0.5..0.5.
GeneratedImage PaintedRect(int width, int height, const std::function<Color(Vector2)>& shade) {
    GeneratedImage img = Blank(width, height);
    const int n = 4;
    const float h = float(img.height);
    // Half the picture in units of its height, which moves the origin to the centre: 96 x 64
    // pixels gives (0.75, 0.5).
    const Vector2 half(img.width * 0.5f / h, 0.5f);
    for (int row = 0; row < img.height; ++row)
        for (int x = 0; x < img.width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    Vector2 p((x + (sx + 0.5f) / n) / h - half.x, (img.height - row - (sy + 0.5f) / n) / h - half.y);
                    Color c = shade(p);
                    r += c.r * c.a; g += c.g * c.a; b += c.b * c.a; a += c.a;
                }
            Put(img, x, row, a > 0 ? Color{r / a, g / a, b / a, a / (n * n)} : Color::Clear());
        }
    return img;
}

// Signed side of p against the directed line a->b (> 0 = left).
float Side(Vector2 p, Vector2 a, Vector2 b) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Flag fields: "stripes" (colours, required), "vertical", "cornerRadius" and
// "emblems" (each {"shape", "color", "scale", "offset"}).
bool ReadFlag(const nlohmann::json& desc, FlagDesc& d, std::string& error) {
    // Fields go into d as they are read, so after a failure d is partly filled and must be
    // dropped, as Generate does. Each key is tested with contains first, because operator[] on a
    // const json must not be asked for a missing key.
    if (!desc.contains("stripes") || !desc["stripes"].is_array() || desc["stripes"].empty()) {
        error = "stripes: expected a list of one or more colours";
        return false;
    }
    for (size_t i = 0; i < desc["stripes"].size(); ++i) {
        Color c;
        std::string e;
        // This is the overload that fills in its own error text; the one with two arguments
        // further down serves Picture.
        if (!ParseColor(desc["stripes"][i], c, e)) {
            error = "stripes[" + std::to_string(i) + "]: " + e;
            return false;
        }
        d.stripes.push_back(c);
    }
    if (desc.contains("vertical")) {
        if (!desc["vertical"].is_boolean()) {
            error = "vertical: expected true or false";
            return false;
        }
        d.vertical = desc["vertical"].get<bool>();
    }
    if (desc.contains("cornerRadius")) {
        if (!desc["cornerRadius"].is_number()) {
            error = "cornerRadius: expected a number";
            return false;
        }
        d.cornerRadius = desc["cornerRadius"].get<float>();
    }
    if (!desc.contains("emblems")) return true;
    if (!desc["emblems"].is_array()) {
        error = "emblems: expected a list";
        return false;
    }
    // Maps the names used in content to the enum. A new emblem needs an entry here and a case in
    // the switch of Flag, where a shape without a case draws nothing.
    static const std::pair<const char*, FlagEmblem::Shape> kShapes[] = {
        {"circle", FlagEmblem::Shape::Circle},       {"ring", FlagEmblem::Shape::Ring},
        {"star", FlagEmblem::Shape::Star},           {"cross", FlagEmblem::Shape::Cross},
        {"nordicCross", FlagEmblem::Shape::NordicCross}, {"saltire", FlagEmblem::Shape::Saltire},
        {"triangle", FlagEmblem::Shape::Triangle},   {"diamond", FlagEmblem::Shape::Diamond},
        {"crescent", FlagEmblem::Shape::Crescent}};
    for (size_t i = 0; i < desc["emblems"].size(); ++i) {
        const auto& j = desc["emblems"][i];
        std::string at = "emblems[" + std::to_string(i) + "]";
        if (!j.is_object() || !j.contains("shape") || !j["shape"].is_string()) {
            error = at + ": expected {\"shape\": ...}";
            return false;
        }
        // Starts from the defaults of FlagEmblem, which stay in force for each optional key that
        // is absent.
        FlagEmblem e;
        std::string name = j["shape"].get<std::string>();
        bool known = false;
        for (auto& [n, sh] : kShapes)
            if (name == n) { e.shape = sh; known = true; }
        if (!known) {
            error = at + ": unknown emblem \"" + name + "\"";
            return false;
        }
        std::string ce;
        if (j.contains("color") && !ParseColor(j["color"], e.color, ce)) {
            error = at + ".color: " + ce;
            return false;
        }
        if (j.contains("scale")) {
            if (!j["scale"].is_number()) {
                error = at + ".scale: expected a number";
                return false;
            }
            e.scale = j["scale"].get<float>();
        }
        if (j.contains("offset")) {
            const auto& o = j["offset"];
            if (!o.is_array() || o.size() != 2 || !o[0].is_number() || !o[1].is_number()) {
                error = at + ".offset: expected [x, y]";
                return false;
            }
            e.offset = {o[0].get<float>(), o[1].get<float>()};
        }
        d.emblems.push_back(e);
    }
    return true;
}

}  // namespace

// The radius is held between 0 and half the shorter side, so 100 x 40 with radius 30 is drawn with
// 20. The sides must not be negative, or the limits of the clamp would cross.
GeneratedImage SpriteGenerator::RoundedRect(int width, int height, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(width, height) * 0.5f);
    Vector2 half(width * 0.5f, height * 0.5f);
    GeneratedImage img = WhiteShape(width, height, [&](Vector2 p) { return SdRoundBox(p, half, radius); });
    // Rounded up to whole pixels so that the curve lies wholly in the corner slices. cornerRadius
    // keeps the exact value: radius 12.5 gives borders of 13 and a cornerRadius of 12.5.
    float b = std::ceil(radius);
    img.border = {b, b, b, b};
    img.cornerRadius = radius;
    return img;
}

// The borders equal the radius, so left and right together take up the full size and the 9-slice
// centre has no width.
GeneratedImage SpriteGenerator::Circle(int size) {
    float r = size * 0.5f;
    GeneratedImage img = WhiteShape(size, size, [&](Vector2 p) { return glm::length(p) - r; });
    img.border = {r, r, r, r};
    img.cornerRadius = r;
    return img;
}

// r is the radius of the middle of the band, set so that the outer edge touches the image's edge.
// Size 128 with thickness 12.8 gives r = 57.6, and the band runs from 51.2 to 64.
GeneratedImage SpriteGenerator::Ring(int size, float thickness) {
    float r = size * 0.5f - thickness * 0.5f;
    return WhiteShape(size, size, [&](Vector2 p) { return std::abs(glm::length(p) - r) - thickness * 0.5f; });
}

// The box is inset by blur on each side and alpha falls from 1 at blur pixels inside its edge to 0
// at blur pixels outside, which is where the image ends. With width 128 and blur 8 the half-width
// is 56, alpha is 0.5 there and 0 at 64.
GeneratedImage SpriteGenerator::SoftShadow(int width, int height, float radius, float blur) {
    blur = std::max(blur, 1.0f);
    Vector2 half(width * 0.5f - blur, height * 0.5f - blur);
    GeneratedImage img = Blank(width, height);
    Vector2 c(img.width * 0.5f, img.height * 0.5f);
    for (int row = 0; row < img.height; ++row)
        for (int x = 0; x < img.width; ++x) {
            Vector2 p(x + 0.5f - c.x, (img.height - row - 0.5f) - c.y);
            // When blur takes up the whole image, half would reach zero or less; a half-side of at
            // least 1 keeps a valid box.
            float d = SdRoundBox(p, glm::max(half, Vector2(1)), radius);
            Put(img, x, row, {1, 1, 1, 1 - SmoothStep(-blur, blur, d)});
        }
    // The corner slice has to hold the margin, the round corner and the inner half of the fade:
    // radius 32 and blur 8 give 48. The cap below keeps opposite borders from overlapping in a
    // small image.
    float b = std::ceil(radius + 2 * blur);
    b = std::min(b, std::floor(std::min(width, height) * 0.5f));
    img.border = {b, b, b, b};
    return img;
}

// Draws a box with elliptical corners (`corner` holds the x and y radii) inset by pad, then blurs
// its coverage with a Gaussian. pad has to leave room for the blur, because what would spread past
// the image is cut off.
GeneratedImage SpriteGenerator::BlurredBox(int width, int height, Vector2 corner, float pad, float sigma) {
    GeneratedImage img = Blank(width, height);
    const int w = img.width, h = img.height;
    const Vector2 half = glm::max(Vector2(w * 0.5f, h * 0.5f) - Vector2(pad), Vector2(0));
    // The lower limit keeps q / corner from dividing by zero. The upper one is raised to the same
    // value, so the limits stay in order even when half is 0.
    corner = glm::clamp(corner, Vector2(1e-3f), glm::max(half, Vector2(1e-3f)));
    // Coverage of each pixel, 4x4 samples.
    auto inside = [&](Vector2 p) {
        // q is measured from the centre of the corner's ellipse. If either part is not positive, p
        // is in the straight part of the box; otherwise the ellipse decides. With half (50, 30)
        // and corner (20, 10), the point (45, 28) gives q = (15, 8) and 0.5625 + 0.64 = 1.2025, so
        // it is outside.
        Vector2 q = glm::abs(p) - (half - corner);
        if (q.x > corner.x || q.y > corner.y) return false;
        if (q.x <= 0 || q.y <= 0) return true;
        Vector2 e = q / corner;
        return glm::dot(e, e) <= 1.0f;
    };
    std::vector<float> a(size_t(w) * h);
    const int n = 4;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            int count = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                    count += inside({x + (sx + 0.5f) / n - w * 0.5f, h * 0.5f - row - (sy + 0.5f) / n});
            a[size_t(row) * w + x] = float(count) / (n * n);
        }
    // Blurred as floats, before Put rounds to 8 bits, so the soft slope is rounded only once.
    Blur(a, w, h, sigma);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) Put(img, x, row, {1, 1, 1, a[size_t(row) * w + x]});
    return img;
}

// Gaussian blur in place, of width x height values stored row by row. A sigma up to 0.05 returns
// at once: the weight of the next pixel would be exp(-200), which is zero as a float, and a sigma
// of 0 would divide by zero. A vector that is too short is left unchanged.
void SpriteGenerator::Blur(std::vector<float>& values, int width, int height, float sigma) {
    if (sigma <= 0.05f || width <= 0 || height <= 0 || values.size() < size_t(width) * height) return;
    // Three sigmas each way: sigma 2 reads 13 pixels. Weights beyond that are below about 1.1% of
    // the centre's, and dividing by the sum makes up for them, so flat areas keep their value.
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> k(size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) sum += k[size_t(i + reach)] = std::exp(-0.5f * float(i * i) / (sigma * sigma));
    for (float& v : k) v /= sum;
    std::vector<float> tmp(values.size());
    auto pass = [&](const std::vector<float>& from, std::vector<float>& to, bool alongX) {
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) {
                float v = 0;
                for (int i = -reach; i <= reach; ++i) {
                    int sx = alongX ? x + i : x, sy = alongX ? row : row + i;
                    // Pixels outside the image count as 0 and the weights are not scaled up for
                    // them, so a filled area touching the edge fades there to a little over half.
                    if (sx >= 0 && sx < width && sy >= 0 && sy < height) v += k[size_t(i + reach)] * from[size_t(sy) * width + sx];
                }
                to[size_t(row) * width + x] = v;
            }
    };
    // Blurring along x and then along y equals the full two-dimensional Gaussian at far less cost:
    // for sigma 2, 26 reads a pixel instead of 169. tmp is needed because a pass must not read
    // values it has already written.
    pass(values, tmp, true);
    pass(tmp, values, false);
}

// The shading function paints in layers, each later test overriding the earlier ones, so the order
// of the lines is the stacking order. Lengths are fractions of the image's side, which lets the
// coin scale with size.
GeneratedImage SpriteGenerator::Coin(int size) {
    const Color rim = Hex(0xD98A12), faceTop = Hex(0xFFE46B), faceBottom = Hex(0xFFBE1F);
    const Color groove = Hex(0xE9A21E), star = Hex(0xFFF2A6), starShade = Hex(0xE29A17);
    return Painted(size, [&](Vector2 p) {
        float r = glm::length(p);
        const float R = 0.48f;
        Color c = Color::Clear();
        if (r > R) return c;
        c = rim;
        // Lower lip of the rim, darker: reads as the coin's thickness.
        if (p.y < -0.05f && r > 0.40f) c = Hex(0xB86E0B);
        if (r < 0.40f) {
            // Runs from 0 at y = -0.4 to 1 at y = 0.4, the full height of the face, blending the
            // bottom colour into the top one.
            float t = Clamp01(0.5f + p.y / 0.8f);
            c = {faceBottom.r + (faceTop.r - faceBottom.r) * t, faceBottom.g + (faceTop.g - faceBottom.g) * t,
                 faceBottom.b + (faceTop.b - faceBottom.b) * t, 1};
        }
        if (std::abs(r - 0.33f) < 0.018f) c = groove;
        // The star is drawn twice, the darker copy 0.02 lower, so that a shaded sliver shows under
        // the lighter one: about 2.6 pixels at size 128.
        float ds = SdStar5(p - Vector2(0.0f, -0.012f), 0.2f, 0.45f);
        if (ds < 0) c = starShade;
        ds = SdStar5(p - Vector2(0.0f, 0.008f), 0.2f, 0.45f);
        if (ds < 0) c = star;
        // Shine in the upper left of the face.
        float shine = glm::length((p - Vector2(-0.17f, 0.2f)) * Vector2(1.0f, 1.8f));
        if (shine < 0.07f && r < 0.40f) c = Over(c, {1, 1, 1, 0.65f});
        return c;
    });
}

GeneratedImage SpriteGenerator::Gem(int size) {
    const Vector2 tl(-0.28f, 0.34f), tr(0.28f, 0.34f), ml(-0.47f, 0.1f), mr(0.47f, 0.1f), bot(0.0f, -0.44f);
    const Vector2 il(-0.15f, 0.1f), ir(0.15f, 0.1f);
    return Painted(size, [&](Vector2 p) {
        // Outline polygon, counter-clockwise: table, right corner, point, left corner.
        const Vector2 poly[5] = {tr, tl, ml, bot, mr};
        // A point is inside when it is on the left of each edge or on it. This holds only for a
        // convex outline listed counter-clockwise, so keep both when moving the corners.
        for (int i = 0; i < 5; ++i)
            if (Side(p, poly[i], poly[(i + 1) % 5]) < 0) return Color::Clear();
        Color c;
        if (p.y > 0.1f) {
            if (Side(p, tl, il) > 0) c = Hex(0x9BF0FF);        // left crown facet, catches the light
            else if (Side(p, tr, ir) < 0) c = Hex(0x3BB8F0);   // right crown facet
            else c = Hex(0xC8F8FF);                            // table
        } else {
            if (Side(p, il, bot) > 0) c = Hex(0x4CC9F5);       // left pavilion
            else if (Side(p, ir, bot) < 0) c = Hex(0x1F7FD0);  // right pavilion, in shade
            else c = Hex(0x2FA4EA);
        }
        // Sparkle on the table.
        Vector2 q = p - Vector2(-0.1f, 0.24f);
        // The limit on the product gives a star with four arms: along the diagonals it ends at
        // 0.03 from each axis, since 0.03 x 0.03 = 0.0009, while along the axes only the length
        // test stops it, at 0.09.
        if (std::abs(q.x) * std::abs(q.y) < 0.0009f && glm::length(q) < 0.09f) c = Over(c, {1, 1, 1, 0.95f});
        return c;
    });
}

GeneratedImage SpriteGenerator::Cross(int size, float thickness) {
    // Leaves room for the round caps and one pixel more. Size 128 with thickness 20.48 gives e =
    // 52.76, so the strokes end at 63 of the 64 pixels from the centre.
    float e = size * 0.5f - thickness * 0.5f - 1;
    return WhiteShape(size, size, [&](Vector2 p) {
        float d1 = SdSegment(p, {-e, -e}, {e, e});
        float d2 = SdSegment(p, {-e, e}, {e, -e});
        // The smaller of two distances is the union of the two strokes.
        return std::min(d1, d2) - thickness * 0.5f;
    });
}

GeneratedImage SpriteGenerator::Check(int size, float thickness) {
    float s = size * 0.5f - thickness * 0.5f - 1;
    // y points up, so the check starts at the left, dips to b and rises to c. Both strokes end in
    // b, and their round caps join there without a notch.
    Vector2 a(-s, 0.0f), b(-s * 0.3f, -s * 0.7f), c(s, s * 0.7f);
    return WhiteShape(size, size, [&](Vector2 p) {
        return std::min(SdSegment(p, a, b), SdSegment(p, b, c)) - thickness * 0.5f;
    });
}

// Works in units of the flag's height with the origin in the centre, so emblem sizes and offsets
// look the same at any resolution. Colours are decided per sample: stripes first, then emblems in
// list order, then the shaded edge.
GeneratedImage SpriteGenerator::Flag(int width, int height, const FlagDesc& d) {
    const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    const Vector2 half(aspect * 0.5f, 0.5f);
    const float radius = std::clamp(d.cornerRadius, 0.0f, 0.5f);
    // At least 1, so that stripes - 1 below cannot wrap around; a description without stripes is
    // drawn white.
    const size_t stripes = std::max<size_t>(d.stripes.size(), 1);
    auto inside = [&](const FlagEmblem& e, Vector2 p) {
        const float s = e.scale;
        Vector2 q = p - e.offset;
        switch (e.shape) {
        case FlagEmblem::Shape::Circle: return glm::length(q) < 0.25f * s;
        case FlagEmblem::Shape::Ring: return std::abs(glm::length(q) - 0.2f * s) < 0.035f * s;
        case FlagEmblem::Shape::Star: return SdStar5(q, 0.3f * s, 0.42f) < 0;
        case FlagEmblem::Shape::Cross:
            return (std::abs(q.x) < 0.07f * s && std::abs(q.y) < 0.27f * s) ||
                   (std::abs(q.y) < 0.07f * s && std::abs(q.x) < 0.27f * s);
        // Nordic cross: full-length bars, the upright one set toward the hoist.
        case FlagEmblem::Shape::NordicCross:
            // The upright bar is centred at 36% of the width from the left: at aspect 1.5 that is
            // x = -0.75 + 0.54 = -0.21, plus the offset. scale changes the thickness of the bars,
            // not their length.
            return std::abs(q.y) < 0.1f * s || std::abs(p.x - (-half.x + aspect * 0.36f) - e.offset.x) < 0.1f * s;
        // Saltire: both diagonals of the whole flag.
        case FlagEmblem::Shape::Saltire: {
            // n1 and n2 are unit normals of the diagonals, so each dot product is the distance
            // from q to that diagonal.
            Vector2 n1 = glm::normalize(Vector2(half.y, -half.x)), n2 = glm::normalize(Vector2(half.y, half.x));
            return std::abs(glm::dot(q, n1)) < 0.08f * s || std::abs(glm::dot(q, n2)) < 0.08f * s;
        }
        // Hoist triangle: base on the left edge, point toward the middle.
        case FlagEmblem::Shape::Triangle: {
            float depth = aspect * 0.45f * s;
            // t is 0 at the left edge and 1 at the point, and the half-height shrinks with it. At
            // aspect 1.5 and scale 1 the depth is 0.675, and halfway along the triangle reaches
            // 0.25 above and below the middle.
            float t = (p.x + half.x) / depth;
            return t >= 0 && t < 1 && std::abs(p.y) < 0.5f * (1 - t);
        }
        case FlagEmblem::Shape::Diamond: return std::abs(q.x) / (half.x * 0.85f * s) + std::abs(q.y) / (0.42f * s) < 1;
        case FlagEmblem::Shape::Crescent:
            // A disc with a smaller one, shifted right, cut out of it. At scale 1 the left side
            // keeps a band from -0.24 to -0.13, and on the right the cut passes the disc's edge,
            // so the crescent opens that way.
            return glm::length(q) < 0.24f * s && glm::length(q - Vector2(0.07f * s, 0)) > 0.2f * s;
        }
        return false;
    };
    GeneratedImage img = PaintedRect(width, height, [&](Vector2 p) {
        float edge = SdRoundBox(p, half, radius);
        if (edge > 0) return Color::Clear();
        // Stripes run top to bottom, or hoist to fly when vertical.
        float t = d.vertical ? (p.x + half.x) / aspect : (half.y - p.y);
        // With 3 stripes t = 0.5 gives 1.5, so index 1. The max prevents converting a negative
        // number to size_t, and the min keeps a t that rounds up to 1 on the last stripe.
        size_t i = std::min(size_t(std::max(t, 0.0f) * stripes), stripes - 1);
        Color c = d.stripes.empty() ? Color::White() : d.stripes[i];
        for (const FlagEmblem& e : d.emblems)
            if (inside(e, p)) c = e.color;
        // A thin shaded edge keeps white and pale flags apart from a white background.
        if (edge > -0.035f) c = Over(c, {0, 0, 0, 0.22f});
        return c;
    });
    // Turns the radius from heights into pixels: 0.1 on a flag 64 high is 6.4, so the border is 7.
    float b = std::ceil(radius * height);
    img.border = {b, b, b, b};
    return img;
}

// Returns false with the reason in error when the description cannot be drawn. out is assigned
// only once the checks have passed, so a failure leaves it as it was.
bool SpriteGenerator::Generate(const nlohmann::json& desc, GeneratedImage& out, std::string& error) {
    if (!desc.is_object() || !desc.contains("shape") || !desc["shape"].is_string()) {
        error = "expected {\"shape\": ...}";
        return false;
    }
    std::string shape = desc["shape"].get<std::string>();
    int w = 128, h = 128;
    if (desc.contains("size")) {
        const auto& s = desc["size"];
        // A single number makes a square; a pair sets width and height.
        if (ContentInt(s, w)) h = w;
        else if (!(s.is_array() && s.size() == 2 && ContentInt(s[0], w) && ContentInt(s[1], h))) {
            error = "size: expected a whole number or [width, height] in pixels";
            return false;
        }
    }
    // Checked before anything is allocated: the largest image takes 2048 x 2048 x 4 bytes, or 16
    // MiB. The lower bound also keeps the clamps in the drawing methods valid.
    if (w < 1 || h < 1 || w > 2048 || h > 2048) {
        error = "size: each side must be 1..2048 pixels";
        return false;
    }
    // Reads an optional number; a missing key or a value of another type gives the default without
    // an error.
    auto num = [&](const char* key, float def) {
        return desc.contains(key) && desc[key].is_number() ? desc[key].get<float>() : def;
    };
    // Only roundedRect, softShadow and flag use both sides. The other shapes are square and take
    // the width, so a circle of [128, 64] comes out 128 x 128.
    if (shape == "roundedRect") out = RoundedRect(w, h, num("radius", std::min(w, h) * 0.25f));
    else if (shape == "circle") out = Circle(w);
    else if (shape == "ring") out = Ring(w, num("thickness", w * 0.1f));
    else if (shape == "softShadow") out = SoftShadow(w, h, num("radius", std::min(w, h) * 0.25f), num("blur", 8));
    else if (shape == "coin") out = Coin(w);
    else if (shape == "gem") out = Gem(w);
    else if (shape == "cross") out = Cross(w, num("thickness", w * 0.16f));
    else if (shape == "check") out = Check(w, num("thickness", w * 0.16f));
    else if (shape == "flag") {
        FlagDesc d;
        if (!ReadFlag(desc, d, error)) return false;
        out = Flag(w, h, d);
    }
    else if (shape == "picture") {
        if (!desc.contains("parts")) {
            error = "picture: expected \"parts\"";
            return false;
        }
        // Picture can fail on its parts, so its own result is passed on.
        return Picture(w, desc["parts"], out, error);
    } else {
        error = "unknown shape \"" + shape + "\"";
        return false;
    }
    return true;
}

namespace {

// One part of a picture, in canvas units (-50..50, y up).
struct PicturePart {
    enum Kind { CircleK, RingK, BoxK, PolyK, LineK } kind = CircleK;
    // Holds x, y, radius for a circle or ring; centre x, y, width, height for a box; x1, y1, x2,
    // y2 for a line; nothing for a poly. ComputeBounds and Inside index it unchecked, relying on
    // Picture to have verified the count.
    std::vector<float> v;          // the numbers of the part's key
    std::vector<Vector2> points;   // poly only
    float width = 6, radius = 0;   // ring and line width; box corner radius
    float cosA = 1, sinA = 0;      // box rotation
    Color color = Color::White();
    Vector2 boundsMin{0, 0}, boundsMax{0, 0};  // every point Inside holds for lies within

    // Call this after all other fields are set, since the ring and line widths enter the bounds.
    // Bounds that are too large only cost time, while bounds that are too small would cut pixels
    // off the part.
    void ComputeBounds() {
        const float slack = 0.5f;  // canvas units, beyond any rounding of the tests below
        Vector2 lo, hi;
        switch (kind) {
            case CircleK:
            case RingK: {
                float reach = std::abs(v[2]) + (kind == RingK ? std::abs(width) * 0.5f : 0.0f);
                lo = Vector2(v[0], v[1]) - Vector2(reach);
                hi = Vector2(v[0], v[1]) + Vector2(reach);
                break;
            }
            case BoxK: {  // any rotation: the circle around the box
                // Half the diagonal, so a box of 30 x 40 reaches 25. The corner radius only takes
                // area away and needs no room.
                float reach = glm::length(Vector2(v[2], v[3]) * 0.5f);
                lo = Vector2(v[0], v[1]) - Vector2(reach);
                hi = Vector2(v[0], v[1]) + Vector2(reach);
                break;
            }
            case LineK:
                lo = glm::min(Vector2(v[0], v[1]), Vector2(v[2], v[3])) - Vector2(std::abs(width) * 0.5f);
                hi = glm::max(Vector2(v[0], v[1]), Vector2(v[2], v[3])) + Vector2(std::abs(width) * 0.5f);
                break;
            case PolyK:
                lo = hi = points[0];
                for (const Vector2& q : points) lo = glm::min(lo, q), hi = glm::max(hi, q);
                break;
        }
        boundsMin = lo - Vector2(slack);
        boundsMax = hi + Vector2(slack);
    }

    // Takes p in canvas units. Picture calls it for each sample of the pixels that the part's
    // bounds touch, so it should stay cheap.
    bool Inside(Vector2 p) const {
        switch (kind) {
            case CircleK: return glm::length(p - Vector2(v[0], v[1])) < v[2];
            case RingK: return std::abs(glm::length(p - Vector2(v[0], v[1])) - v[2]) < width * 0.5f;
            case BoxK: {
                Vector2 q = p - Vector2(v[0], v[1]);
                // Turns the point back by the box's angle, so that the box can be tested
                // unrotated. At 90 degrees (0, 5) becomes (5, 0), which means positive angles turn
                // the box counter-clockwise.
                q = {q.x * cosA + q.y * sinA, -q.x * sinA + q.y * cosA};
                return SdRoundBox(q, Vector2(v[2], v[3]) * 0.5f, radius) < 0;
            }
            case LineK: return SdSegment(p, {v[0], v[1]}, {v[2], v[3]}) < width * 0.5f;
            case PolyK: {
                bool in = false;  // even-odd rule
                // j trails i by one and starts at the last point, which closes the outline.
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const Vector2 &a = points[i], &b = points[j];
                    // Counts the edges crossed by a ray from p to the right; an odd count is
                    // inside. The first test also rules out horizontal edges, so b.y - a.y is
                    // never 0 in the division, and a corner level with p is not counted twice
                    // where the outline passes through it. In a square from 0 to 10, the point (5,
                    // 5) crosses only the right edge.
                    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
                }
                return in;
            }
        }
        return false;
    }
};

// Reads a part's colour, either "#RRGGBB" or three or four numbers. out is written only on
// success, so a caller's default survives a failure.
bool ParseColor(const nlohmann::json& j, Color& out) {
    if (j.is_string()) {
        std::string t = j.get<std::string>();
        if (t.size() != 7 || t[0] != '#') return false;
        char* end = nullptr;
        unsigned long rgb = std::strtoul(t.c_str() + 1, &end, 16);
        // strtoul stops at the first character it cannot use, so "#12G456" leaves end on the G and
        // is refused.
        if (*end != 0) return false;
        out = Hex(uint32_t(rgb));
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha stays 1 when only three numbers are given. The values are not limited here; Put
        // clamps the final pixel.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

// Appends to out, so it has to start empty, and it may be left partly filled on failure.
bool Numbers(const nlohmann::json& j, size_t count, std::vector<float>& out) {
    if (!j.is_array() || j.size() != count) return false;
    for (const auto& n : j) {
        if (!n.is_number()) return false;
        out.push_back(n.get<float>());
    }
    return true;
}

}  // namespace

// Reads and checks all parts first, then paints them in list order, later ones over earlier ones.
// The picture is square, with size as its side in pixels, and the canvas of 100 x 100 units is
// stretched over it.
bool SpriteGenerator::Picture(int size, const nlohmann::json& parts, GeneratedImage& out, std::string& error) {
    if (!parts.is_array()) {
        error = "picture: parts: expected a list";
        return false;
    }
    std::vector<PicturePart> list;
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto& j = parts[i];
        std::string where = "picture: part " + std::to_string(i) + ": ";
        if (!j.is_object()) {
            error = where + "expected an object";
            return false;
        }
        PicturePart part;
        bool ok = true;
        // The first key found in this order decides the kind; a second shape key in the same part
        // is ignored.
        if (j.contains("circle")) part.kind = PicturePart::CircleK, ok = Numbers(j["circle"], 3, part.v);
        else if (j.contains("ring")) part.kind = PicturePart::RingK, ok = Numbers(j["ring"], 3, part.v);
        else if (j.contains("box")) part.kind = PicturePart::BoxK, ok = Numbers(j["box"], 4, part.v);
        else if (j.contains("line")) part.kind = PicturePart::LineK, ok = Numbers(j["line"], 4, part.v);
        else if (j.contains("poly")) {
            part.kind = PicturePart::PolyK;
            ok = j["poly"].is_array() && j["poly"].size() >= 3;
            // If the poly is not a list of three or more, the loop runs over an empty array
            // instead, and the shared error below reports it.
            for (const auto& pt : ok ? j["poly"] : nlohmann::json::array()) {
                std::vector<float> xy;
                if (!Numbers(pt, 2, xy)) ok = false;
                else part.points.emplace_back(xy[0], xy[1]);
            }
        } else {
            error = where + "expected one of circle, ring, box, poly, line";
            return false;
        }
        if (!ok) {
            error = where + "wrong numbers (circle/ring [x, y, r], box [x, y, w, h], line [x1, y1, x2, y2], poly [[x, y] x3+])";
            return false;
        }
        if (j.contains("color") && !ParseColor(j["color"], part.color)) {
            error = where + "color: expected \"#RRGGBB\" or [r, g, b(, a)]";
            return false;
        }
        if (j.contains("width") && j["width"].is_number()) part.width = j["width"].get<float>();
        if (j.contains("radius") && j["radius"].is_number()) part.radius = j["radius"].get<float>();
        if (j.contains("angle") && j["angle"].is_number()) {
            // Degrees to radians. Sine and cosine are kept in the part, so they are worked out
            // once and not at each sample.
            float a = j["angle"].get<float>() * 3.14159265f / 180.0f;
            part.cosA = std::cos(a);
            part.sinA = std::sin(a);
        }
        part.ComputeBounds();
        list.push_back(std::move(part));
    }
    // Only the parts whose bounds reach a pixel are tested at its samples;
    // they are painted in the same order, so the result is the same.
    std::vector<const PicturePart*> near;
    // Painted calls the second function once per pixel, before its samples; it refills `near`,
    // which the first function then reads. `near` points into `list`, so the list must not change
    // from here on.
    out = Painted(
        size,
        [&](Vector2 p) {
            // From Painted's -0.5..0.5 to the canvas's -50..50.
            Vector2 q = p * 100.0f;
            Color c = Color::Clear();
            for (const PicturePart* part : near)
                if (part->Inside(q)) c = Over(c, part->color);
            return c;
        },
        [&](Vector2 lo, Vector2 hi) {
            lo *= 100.0f;
            hi *= 100.0f;
            near.clear();
            // Keeps the parts whose bounds overlap the pixel's square. A circle of radius 20 at
            // the centre has bounds of 20.5 each way, so at size 100 a pixel spanning x 21 to 22
            // leaves it out.
            for (const PicturePart& part : list)
                if (part.boundsMin.x <= hi.x && lo.x <= part.boundsMax.x && part.boundsMin.y <= hi.y &&
                    lo.y <= part.boundsMax.y)
                    near.push_back(&part);
            // With no part near, Painted skips the pixel's 16 samples and leaves it transparent.
            return !near.empty();
        });
    return true;
}

}  // namespace up
