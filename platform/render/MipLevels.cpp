#include "platform/render/MipLevels.h"

#include <algorithm>
#include <cmath>

namespace up {

namespace {

// How much each source index contributes to each of `to` destination texels
// along one axis of `from` texels: dst i covers [i * from / to, (i + 1) * from / to).
struct Tap {
    int src;
    float weight;  // sums to 1 over a destination texel's taps
};

std::vector<std::vector<Tap>> AxisTaps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    const double scale = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        double a = i * scale, b = (i + 1) * scale;
        for (int s = int(std::floor(a)); s < int(std::ceil(b)) && s < from; ++s) {
            double cover = std::min(b, double(s + 1)) - std::max(a, double(s));
            if (cover > 1e-9) taps[size_t(i)].push_back({s, float(cover / scale)});
        }
    }
    return taps;
}

}  // namespace

std::vector<uint8_t> MipLevels::Halve(const uint8_t* rgba, int width, int height, int& outWidth, int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    const auto xs = AxisTaps(width, outWidth), ys = AxisTaps(height, outHeight);
    // Rows first (into floats, so nothing rounds twice), then columns.
    std::vector<float> rows(size_t(outWidth) * size_t(height) * 4, 0.0f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < outWidth; ++x)
            for (const Tap& t : xs[size_t(x)]) {
                const uint8_t* s = rgba + (size_t(y) * size_t(width) + size_t(t.src)) * 4;
                float* d = &rows[(size_t(y) * size_t(outWidth) + size_t(x)) * 4];
                for (int c = 0; c < 4; ++c) d[c] += t.weight * float(s[c]);
            }
    std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight) * 4);
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (const Tap& t : ys[size_t(y)]) {
                const float* s = &rows[(size_t(t.src) * size_t(outWidth) + size_t(x)) * 4];
                for (int c = 0; c < 4; ++c) sum[c] += t.weight * s[c];
            }
            uint8_t* d = &out[(size_t(y) * size_t(outWidth) + size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) d[c] = uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    return out;
}

}  // namespace up
