// Built-in images made on the CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/content/InstantiateContext.h"
#include "platform/render/Texture.h"

namespace up {
namespace {

// The noise images repeat across the water: texels and their neighbours
// across the wrap must differ on average as little as neighbours inside the
// image do, or every tile shows its edge as a seam.
TEST(Texture, NoiseImagesTileWithoutSeams) {
    for (const char* name : {"Noise", "WaterNoise"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto t = AssetCache<Texture>::Get(name, error);
        ASSERT_TRUE(t) << error;
        const int w = t->width(), h = t->height();
        const auto& px = t->pixels();
        ASSERT_EQ(px.size(), size_t(w) * size_t(h) * 4);
        auto at = [&](int x, int y) { return int(px[(size_t(y) * size_t(w) + size_t(x)) * 4]); };
        double inside = 0, across = 0;
        int insideCount = 0, acrossCount = 0, lo = 255, hi = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                lo = std::min(lo, at(x, y));
                hi = std::max(hi, at(x, y));
                int right = std::abs(at(x, y) - at((x + 1) % w, y)), up = std::abs(at(x, y) - at(x, (y + 1) % h));
                (x + 1 < w ? inside : across) += right;
                (x + 1 < w ? insideCount : acrossCount) += 1;
                (y + 1 < h ? inside : across) += up;
                (y + 1 < h ? insideCount : acrossCount) += 1;
            }
        EXPECT_LT(across / acrossCount, 1.5 * inside / insideCount);
        EXPECT_GT(hi - lo, 128) << "crests and troughs both: the foam threshold is met somewhere";
        EXPECT_TRUE(t->mipmaps) << "seen far down the road";
    }
}

}  // namespace
}  // namespace up
