// The CPU mip chain: sizes, which texels land where, and the weights of odd sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/MipLevels.h"

namespace up {
namespace {

// An image of one grey channel per texel (r = g = b = a = value).
std::vector<uint8_t> Grey(const std::vector<int>& values) {
    std::vector<uint8_t> px;
    for (int v : values)
        for (int c = 0; c < 4; ++c) px.push_back(uint8_t(v));
    return px;
}

struct HalveCase {
    const char* name;
    int width, height;
    std::vector<int> in;
    int outWidth, outHeight;
    std::vector<int> out;
};

TEST(MipLevels, HalvesByAreaAverage) {
    const HalveCase cases[] = {
        {"2x2 to one texel", 2, 2, {0, 100, 200, 40}, 1, 1, {85}},
        // Each output texel is its own 2 x 2 block, not a neighbour's.
        {"4x2 blocks", 4, 2, {0, 0, 200, 200, 0, 0, 200, 200}, 2, 1, {0, 200}},
        {"2x4 blocks", 2, 4, {10, 10, 10, 10, 90, 90, 90, 90}, 1, 2, {10, 90}},
        // Three texels under one: each counts a third.
        {"3x1 odd width", 3, 1, {0, 90, 240}, 1, 1, {110}},
        // A single row or column halves along its long side only.
        {"4x1 row", 4, 1, {0, 20, 100, 200}, 2, 1, {10, 150}},
        {"1x1 stays", 1, 1, {77}, 1, 1, {77}},
        // 5 -> 2: weights 1, 1, 1/2 over 2.5 texels; the middle texel is shared.
        {"5x1 shared middle", 5, 1, {0, 0, 250, 0, 0}, 2, 1, {50, 50}},
    };
    for (const HalveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> in = Grey(c.in);
        int w = 0, h = 0;
        std::vector<uint8_t> out = MipLevels::Halve(in.data(), c.width, c.height, w, h);
        ASSERT_EQ(w, c.outWidth);
        ASSERT_EQ(h, c.outHeight);
        EXPECT_EQ(out, Grey(c.out));
    }
}

TEST(MipLevels, ChannelsStayApartAndAlphaIsNotPremultiplied) {
    // A transparent red texel beside an opaque blue one averages to half of
    // each, as GL's own generation does.
    const uint8_t in[] = {255, 0, 0, 0, 0, 0, 255, 255};
    int w = 0, h = 0;
    std::vector<uint8_t> out = MipLevels::Halve(in, 2, 1, w, h);
    EXPECT_EQ(out, (std::vector<uint8_t>{128, 0, 128, 128}));
}

TEST(MipLevels, OddSizesKeepAverageAndSpreadAPoint) {
    // A 5 x 3 image: a constant stays constant (weights sum to one), and the
    // brightness of one lit texel is kept in total across the smaller level.
    std::vector<int> flat(15, 60), dot(15, 0);
    dot[7] = 250;  // the centre (2, 1)
    int w = 0, h = 0;
    std::vector<uint8_t> in = Grey(flat);
    EXPECT_EQ(MipLevels::Halve(in.data(), 5, 3, w, h), Grey({60, 60}));
    in = Grey(dot);
    std::vector<uint8_t> out = MipLevels::Halve(in.data(), 5, 3, w, h);
    ASSERT_EQ(w * h, 2);
    // Each of the two output texels covers 2.5 x 3 source texels and half of the centre one.
    EXPECT_EQ(out[0], 17);  // 250 * 0.5 / 7.5, rounded
    EXPECT_EQ(out[4], 17);
}

}  // namespace
}  // namespace up
