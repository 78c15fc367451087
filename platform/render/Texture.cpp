#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "platform/render/PngImage.h"

namespace up {

namespace {

// Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Integer hash of a lattice point; a fixed function, not a random draw.
float Hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // The low 24 bits fit a float exactly; the result runs from 0 to 1, both included.
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Tileable value noise: lattice of `period` cells, smooth interpolation.
float ValueNoise(float x, float y, int period, int seed) {
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    // The second % handles negatives: with period 4, -1 becomes 3 and 4 becomes 0, so opposite
    // edges share lattice points.
    auto wrap = [period](int v) { return ((v % period) + period) % period; };
    float a = Hash(wrap(x0), wrap(y0), seed), b = Hash(wrap(x0 + 1), wrap(y0), seed);
    float c = Hash(wrap(x0), wrap(y0 + 1), seed), d = Hash(wrap(x0 + 1), wrap(y0 + 1), seed);
    // This curve is flat at 0 and 1, which hides creases at the cell borders.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// n x n values 0..1 of four octaves of tileable value noise, rows first.
std::vector<float> NoiseValues(int n) {
    std::vector<float> values(size_t(n) * size_t(n));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float v = 0, amp = 0.55f, total = 0;
            int period = 4;
            for (int o = 0; o < 4; ++o) {
                float s = float(period) / float(n);
                v += ValueNoise(float(x) * s, float(y) * s, period, o + 1) * amp;
                total += amp;
                amp *= 0.5f;
                period *= 2;
            }
            v /= total;
            // Stretch the contrast: value noise bunches around 0.5.
            values[size_t(y) * size_t(n) + size_t(x)] = std::clamp((v - 0.5f) * 1.8f + 0.5f, 0.0f, 1.0f);
        }
    return values;
}

std::shared_ptr<Texture> NoiseTexture(int n, const std::vector<float>& values, const char* name) {
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (size_t i = 0; i < values.size(); ++i) {
        px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = ToByte(values[i]);
        px[i * 4 + 3] = 255;
    }
    auto t = Texture::FromPixels(n, n, px.data(), name);
    t->mipmaps = true;  // seen at grazing angles far down the road
    t->readable = false;  // only drawn: the GPU keeps the one copy
    return t;
}

std::shared_ptr<Texture> MakeNoise() { return NoiseTexture(128, NoiseValues(128), "Noise"); }

// The water's two layers of "Noise" in one image, so that its shader reads
// once: 0.65 x the noise + 0.35 x the noise twice as fine, shifted by
// (0.31, 0.17) of a tile. Twice the noise's size, so that the fine layer
// keeps every value: its texel (x, y) is the noise's (x + 40, y + 22), and
// the broad layer is the noise read between its texels.
std::shared_ptr<Texture> MakeWaterNoise() {
    const int n = 128, m = 2 * n;
    const std::vector<float> noise = NoiseValues(n);
    auto at = [&noise](int x, int y) { return noise[size_t(y & (n - 1)) * n + size_t(x & (n - 1))]; };
    std::vector<float> values(size_t(m) * m);
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x) {
            // The broad layer at this texel's centre, in the noise's texels.
            float fx = (float(x) + 0.5f) * 0.5f - 0.5f, fy = (float(y) + 0.5f) * 0.5f - 0.5f;
            int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            float tx = fx - float(x0), ty = fy - float(y0);
            float broad = (at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx) * (1 - ty) +
                          (at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx) * ty;
            values[size_t(y) * m + size_t(x)] = broad * 0.65f + at(x + 40, y + 22) * 0.35f;
        }
    return NoiseTexture(m, values, "WaterNoise");
}

template <class F>
std::shared_ptr<Texture> MakeAlphaShape(int n, const char* name, F alphaAt) {
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = (float(x) + 0.5f) / float(n) * 2 - 1, v = (float(y) + 0.5f) / float(n) * 2 - 1;
            uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = ToByte(alphaAt(u, v));
        }
    auto t = Texture::FromPixels(n, n, px.data(), name);
    t->wrapMode = WrapMode::Clamp;
    t->readable = false;  // only drawn: the GPU keeps the one copy
    return t;
}

std::shared_ptr<Texture> Builtin(const std::string& name) {
    if (name == "White") return Texture::White();
    if (name == "Noise") return MakeNoise();
    if (name == "WaterNoise") return MakeWaterNoise();
    if (name == "SoftDot")
        return MakeAlphaShape(64, "SoftDot", [](float u, float v) {
            float r = std::sqrt(u * u + v * v);
            return std::pow(std::max(0.0f, 1 - r), 1.6f);
        });
    if (name == "Sparkle")
        return MakeAlphaShape(64, "Sparkle", [](float u, float v) {
            float r = std::sqrt(u * u + v * v);
            float star = std::max(0.0f, 1 - std::abs(u * v) * 28 - r * 0.9f);  // four thin rays
            float core = std::pow(std::max(0.0f, 1 - r * 2.2f), 1.5f);
            return std::min(1.0f, star * star + core);
        });
    if (name == "Confetti")
        return MakeAlphaShape(16, "Confetti", [](float u, float v) {
            float e = std::max(std::abs(u), std::abs(v));
            return std::clamp((1 - e) * 8, 0.0f, 1.0f);
        });
    return nullptr;
}

}  // namespace

namespace {
bool g_keepPixels = true;
// Main thread only, like every texture; never destroyed, since textures
// held by statics outlive every other static at exit.
std::vector<Texture*>& ReleasedList() {
    static auto* released = new std::vector<Texture*>();
    return *released;
}
}  // namespace

Texture::~Texture() {
    Unlist();
    gpu.Release();
}

const std::shared_ptr<Texture>& Texture::White() {
    // Built on the first call and shared from then on, so changing its pixels or settings affects
    // every holder.
    static std::shared_ptr<Texture> white = [] {
        std::vector<uint8_t> px(4 * 4 * 4, 255);
        auto t = FromPixels(4, 4, px.data(), "White");
        t->filterMode = FilterMode::Point;
        return t;
    }();
    return white;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba, const std::string& name,
                                             TextureFormat format) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->format_ = format;
    t->mipmaps = false;
    t->SetPixels(width, height, rgba);
    return t;
}

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& contentDir, const std::string& name, std::string& error) {
    if (auto b = Builtin(name)) return b;
    namespace fs = std::filesystem;
    fs::path path = fs::path(contentDir) / "textures" / (name + ".png");
    if (!fs::exists(path)) {
        error = "textures/" + name + ".png: no such texture";
        return nullptr;
    }
    std::vector<uint8_t> file;
    if (!ReadWholeFile(path.string(), file)) {
        error = path.string() + ": cannot read the file";
        return nullptr;
    }
    int w = 0, h = 0;
    if (!PngImage::ReadInfo(file, path.string(), w, h, error)) return nullptr;
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->readable = false;  // only drawn: the GPU keeps the one copy
    t->width_ = w;
    t->height_ = h;
    // Decoded when first read (see pixels()); nothing kept when no pixels are.
    if (g_keepPixels) t->encoded_ = std::move(file);
    return t;
}

void Texture::Decode() const {
    const std::vector<uint8_t> file = std::move(encoded_);
    std::vector<uint8_t>().swap(encoded_);
    int w = 0, h = 0;
    std::string error;
    if (!PngImage::Decode(file, "textures/" + name + ".png", w, h, pixels_, error) || w != width_ || h != height_) {
        std::vector<uint8_t>().swap(pixels_);
        Log::ErrorOnce("texture-decode:" + name, "texture '" + name + "' cannot be decoded (" +
                                                     (error.empty() ? "its size changed" : error) + "); it draws white");
    }
}

void Texture::SetKeepPixels(bool keep) { g_keepPixels = keep; }
bool Texture::keepsPixels() { return g_keepPixels; }

const std::vector<Texture*>& Texture::Released() { return ReleasedList(); }

void Texture::Unlist() {
    if (released_) std::erase(ReleasedList(), this);
    released_ = false;
}

void Texture::SetPixels(int width, int height, const uint8_t* rgba) {
    UPSHIFT_ASSERT(width > 0 && height > 0, "texture size must be positive");
    width_ = width;
    height_ = height;
    size_t bytes = size_t(width) * size_t(height) * size_t(bytesPerPixel());
    Unlist();
    ClearPendingRegions();
    std::vector<uint8_t>().swap(encoded_);
    lost_ = false;
    if (!g_keepPixels)
        std::vector<uint8_t>().swap(pixels_);
    else if (rgba)
        pixels_.assign(rgba, rgba + bytes);
    else
        pixels_.assign(bytes, 0);
    ++version_;
}

void Texture::SetPixelsRegion(int x, int y, int w, int h, const uint8_t* rgba) {
    UPSHIFT_ASSERT(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width_ && y + h <= height_,
                   "texture region outside the image");
    if (released_ && w > 0 && h > 0) {  // the GPU holds the image: the region goes there as it is
        pending_.push_back({x, y, w, h, std::vector<uint8_t>(rgba, rgba + size_t(w) * size_t(h) * size_t(bytesPerPixel()))});
        ++version_;
        return;
    }
    if (pixels().empty()) w = 0;  // pixels not kept: only the version moves
    const size_t bpp = size_t(bytesPerPixel());
    for (int row = 0; row < h && w > 0; ++row)
        std::memcpy(&pixels_[(size_t(y + row) * size_t(width_) + size_t(x)) * bpp], rgba + size_t(row) * size_t(w) * bpp,
                    size_t(w) * bpp);
    ++version_;
}

void Texture::GrowReleased(int height) {
    UPSHIFT_ASSERT(released_, "only a texture whose pixels were released grows on the GPU");
    if (height <= height_) return;
    // Regions count rows from the top: those not yet on the GPU move down with the old rows.
    for (Region& r : pending_) r.y += height - height_;
    height_ = height;
    ++version_;
}

void Texture::ReleasePixels(std::vector<uint8_t>* taken) {
    if (released_ || pixels().empty()) return;
    if (taken) *taken = std::move(pixels_);
    std::vector<uint8_t>().swap(pixels_);
    released_ = true;
    ReleasedList().push_back(this);
}

void Texture::LoseImage() {
    Unlist();
    ClearPendingRegions();
    lost_ = true;
    ++version_;
}

void Texture::RestorePixels(std::vector<uint8_t> rgba) {
    UPSHIFT_ASSERT(rgba.size() == size_t(width_) * size_t(height_) * size_t(bytesPerPixel()),
                   "restored pixels must fill the image");
    Unlist();
    pixels_ = std::move(rgba);
    std::vector<Region> pending = std::move(pending_);
    pending_.clear();
    for (const Region& r : pending) SetPixelsRegion(r.x, r.y, r.w, r.h, r.rgba.data());
    ++version_;
}

}  // namespace up
