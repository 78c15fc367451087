// Text layout with the game's real font: measured widths, line breaking,
// alignment, icons and best fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"

using namespace up;

namespace {

// Checks wrapping, alignment, icons and fitting mostly as relations between values measured from
// one font, so few expectations depend on exact glyph sizes. SetUp loads that font before each
// test, then Width and Lay parse a string into runs and hand them to TextLayout: Width gets back a
// single-line width, Lay gets placed glyphs, line widths and a fit flag. Positions count from the
// rect's lower-left corner with y growing upward. Some tests reuse one settings object for a
// second layout, so steps there must keep their order.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = Font::LoadAsset(test::kContent, "Comfortaa-Bold", error);
        // A fatal failure here makes gtest skip the test body, which is why the tests dereference
        // font without checking it again.
        ASSERT_TRUE(font) << error;
    }
    float Width(const std::string& s, float size = 40) { return TextLayout::MeasureLine(*font, RichText::Parse(s), size); }
    TextLayoutResult Lay(const std::string& s, TextLayoutSettings st) {
        return TextLayout::Layout(*font, RichText::Parse(s), st);
    }
    FontPtr font;
};

TEST_F(TextLayoutTest, FontHasSaneMetrics) {
    EXPECT_GT(font->ascender(), 0.5f);
    EXPECT_LT(font->descender(), 0.0f);
    // The descender is negative, so subtracting it adds its depth: 0.9 and -0.2 would need a line
    // height of at least 1.1. These are fractions of the font size, and later tests multiply them
    // by 40 to get units.
    EXPECT_GE(font->lineHeight(), font->ascender() - font->descender() - 1e-3f);
    EXPECT_TRUE(font->HasGlyph('A'));
    EXPECT_TRUE(font->HasGlyph('9'));
}

TEST_F(TextLayoutTest, WidthsGrowWithTextAndScaleWithSize) {
    float w1 = Width("1"), w10 = Width("10"), w100 = Width("100"), wWide = Width("MAX LVL");
    EXPECT_GT(w1, 0);
    EXPECT_GT(w10, w1);
    EXPECT_GT(w100, w10);
    EXPECT_GT(Width("WWW"), Width("iii")) << "a proportional font";
    EXPECT_NEAR(Width("MAX LVL", 80), 2 * wWide, 1e-3f) << "layout is size-independent";
    EXPECT_GT(Width("a b"), Width("ab")) << "spaces take room inside a line";
    EXPECT_NEAR(Width("ab   "), Width("ab"), 1e-3f) << "trailing spaces do not";
}

TEST_F(TextLayoutTest, WrappedLinesFitTheirRect) {
    TextLayoutSettings s;
    s.fontSize = 40;
    s.extents = {300, 1000};
    s.alignment = TextAnchor::UpperLeft;
    const std::string text = "Ride down the road, collect coins and knock rivals off for big rewards";
    TextLayoutResult r = Lay(text, s);
    // Needs several lines, or the check on the first word of each next line would have little to
    // compare.
    ASSERT_GT(r.lineWidths.size(), 2u);
    for (float w : r.lineWidths) {
        EXPECT_LE(w, 300.0f + 1e-3f);
        EXPECT_GT(w, 0.0f);
    }
    // Each line is as full as it can be: the first word of the next line would not have fit.
    std::vector<std::string> words;
    for (size_t at = 0; at < text.size();) {
        size_t sp = text.find(' ', at);
        // The last word has no space after it, so npos takes the rest of the text and the next
        // step ends the loop.
        words.push_back(text.substr(at, sp == std::string::npos ? std::string::npos : sp - at));
        at = sp == std::string::npos ? text.size() : sp + 1;
    }
    // Index of the current word's first glyph. Spaces produce no glyph, so adding the word's
    // length lands on the next word: "Ride" takes 0 to 3 and "down" starts at 4.
    size_t glyph = 0;
    int prevLine = 0;
    for (const std::string& w : words) {
        int line = r.glyphs[glyph].line;
        if (line != prevLine) {
            // Line widths leave out trailing spaces, so the joining space is measured together
            // with the word. Width's default size of 40 has to match s.fontSize for the sum to
            // mean anything.
            EXPECT_GT(r.lineWidths[size_t(prevLine)] + Width(" " + w), 300.0f) << "before \"" << w << "\"";
        }
        prevLine = line;
        glyph += w.size();
    }
    // All characters are there, in reading order, and line by line top to bottom.
    size_t letters = 0;
    for (char c : text) letters += c != ' ';
    EXPECT_EQ(r.glyphs.size(), letters);
    for (size_t i = 1; i < r.glyphs.size(); ++i) {
        const auto& a = r.glyphs[i - 1];
        const auto& b = r.glyphs[i];
        // Pens move right within a line; a new line lies lower, which is a smaller y.
        if (a.line == b.line) EXPECT_GT(b.pen.x, a.pen.x);
        else EXPECT_LT(b.pen.y, a.pen.y);
    }
    // The same text without wrapping is one line.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    // The text holds no explicit breaks, so with wrapping off nothing else can start a second
    // line, even though the rect is still 300 wide.
    EXPECT_EQ(Lay(text, s).lineWidths.size(), 1u);
}

TEST_F(TextLayoutTest, WordLongerThanTheLineIsSplit) {
    TextLayoutSettings s;
    s.extents = {100, 500};
    TextLayoutResult r = Lay("Supercalifragilistic", s);
    EXPECT_GT(r.lineWidths.size(), 1u);
    for (float w : r.lineWidths) EXPECT_LE(w, 100.0f + 1e-3f);
    // Each piece is within the width, yet a word that had to be split still counts as not fitting.
    EXPECT_FALSE(r.fits);
}

TEST_F(TextLayoutTest, ExplicitBreaksAndAlignment) {
    TextLayoutSettings s;
    s.extents = {600, 400};
    s.alignment = TextAnchor::MiddleCenter;
    TextLayoutResult r = Lay("Coin Magnet\n2X Coins\n2X Speed", s);
    ASSERT_EQ(r.lineWidths.size(), 3u);
    // Centred lines: each line's first glyph starts half the spare width in.
    for (int line = 0; line < 3; ++line) {
        float minX = 1e9f;
        for (auto& g : r.glyphs)
            if (g.line == line) minX = std::min(minX, g.pen.x);
        EXPECT_NEAR(minX, (600 - r.lineWidths[size_t(line)]) * 0.5f, 3.0f) << "line " << line;
    }
    // The block is centred vertically.
    float top = s.extents.y * 0.5f + r.preferredSize.y * 0.5f;
    // The first baseline lies one ascender below the top of the block. A block 150 high in this
    // 400 rect would have its top at 200 + 75 = 275. The 40 relies on the default font size, as
    // s.fontSize is not set here.
    EXPECT_NEAR(r.glyphs.front().pen.y, top - font->ascender() * 40, 1e-3f);

    s.alignment = TextAnchor::LowerRight;
    TextLayoutResult right = Lay("ab\nabcd", s);
    float maxX0 = 0, maxX1 = 0;
    // The conditional picks which maximum to update, so one pass finds the rightmost pen of both
    // lines.
    for (auto& g : right.glyphs) (g.line == 0 ? maxX0 : maxX1) = std::max(g.line == 0 ? maxX0 : maxX1, g.pen.x);
    // A pen marks where a glyph starts, not where it ends, so the last one stays short of 600 by
    // about its own width.
    EXPECT_GT(maxX0, 500.0f);
    EXPECT_GT(maxX1, 500.0f);
    EXPECT_NEAR(right.glyphs.back().pen.y, -font->descender() * 40, 1e-3f) << "last baseline sits on the bottom";
}

TEST_F(TextLayoutTest, IconsTakeRoomAndSitOnTheLine) {
    // The last argument lists width-to-height ratios by sprite number, so sprite 0 is square here.
    float withIcon = TextLayout::MeasureLine(*font, RichText::Parse("<sprite=0> +100"), 40, {1.0f});
    float without = Width(" +100");
    // Both strings share the space and the digits, so the difference is the icon's own advance.
    EXPECT_GT(withIcon, without + 40);  // an icon about as wide as the font size
    TextLayoutSettings s;
    s.extents = {400, 100};
    s.spriteAspects = {2.0f};  // a wide icon
    TextLayoutResult r = Lay("<sprite=0>5", s);
    ASSERT_EQ(r.glyphs.size(), 2u);
    EXPECT_EQ(r.glyphs[0].sprite, 0);
    EXPECT_NEAR(r.glyphs[0].iconSize.x, 2 * r.glyphs[0].iconSize.y, 1e-3f);
    EXPECT_GT(r.glyphs[1].pen.x, r.glyphs[0].pen.x + r.glyphs[0].iconSize.x);
    // The icon straddles the baseline of the digit beside it.
    float base = r.glyphs[1].pen.y;
    EXPECT_LT(r.glyphs[0].pen.y, base);
    // The icon's pen is its lower edge; adding its height gives the top, which must be more than
    // 24 units above the baseline.
    EXPECT_GT(r.glyphs[0].pen.y + r.glyphs[0].iconSize.y, base + 0.6f * 40);
}

TEST_F(TextLayoutTest, SizeTagsMakeTallerLines) {
    TextLayoutSettings s;
    // Wide enough that neither string wraps, so the extra height comes from the tagged run at 40 +
    // 15 = 55 and not from a second line.
    s.extents = {2000, 500};
    float plain = Lay("A POWERUP", s).preferredSize.y;
    float tagged = Lay("A <size=+15>BIG</size> POWERUP", s).preferredSize.y;
    EXPECT_GT(tagged, plain);
    EXPECT_GT(Width("A <size=+15>BIG</size>"), Width("A BIG"));
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    TextLayoutSettings s;
    s.extents = {400, 60};
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 80;
    s.horizontalOverflow = HorizontalWrapMode::Wrap;
    TextLayoutResult r = Lay("Tap to continue riding", s);
    EXPECT_TRUE(r.fits);
    // Strictly below maxSize, so the text really had to shrink.
    EXPECT_LT(r.fontSize, 80);
    EXPECT_GE(r.fontSize, 10);
    EXPECT_LE(r.preferredSize.y, 60.0f + 1e-3f);
    s.bestFit = false;
    // Lays out again at a fixed size one unit above the chosen one; if that fitted too, best fit
    // would have stopped too early.
    s.fontSize = r.fontSize + 1;
    EXPECT_FALSE(Lay("Tap to continue riding", s).fits) << "one size up does not fit";
}

TEST_F(TextLayoutTest, TruncateDropsLinesBelowTheRect) {
    TextLayoutSettings s;
    s.extents = {1000, 60};
    s.alignment = TextAnchor::UpperLeft;
    s.verticalOverflow = VerticalWrapMode::Truncate;
    TextLayoutResult r = Lay("one\ntwo\nthree", s);
    // A height of 60 has room for one line at the default size but not two, so glyphs of the later
    // lines are removed and fits reports the loss.
    for (auto& g : r.glyphs) EXPECT_EQ(g.line, 0);
    EXPECT_FALSE(r.fits);
}

TEST_F(TextLayoutTest, GlyphsComeFromASizeBucketAtOrAboveTheScreenSize) {
    Font::GlyphQuad small = font->Glyph('A', 20);
    Font::GlyphQuad big = font->Glyph('A', 90);
    ASSERT_TRUE(small.visible);
    ASSERT_TRUE(big.visible);
    // In em both describe the same glyph box, within a pixel of the small bucket.
    EXPECT_NEAR(small.quad.height, big.quad.height, 1.5f / 20);
    EXPECT_GT(small.uvMax.x, small.uvMin.x);
    EXPECT_GT(small.uvMax.y, small.uvMin.y);
    EXPECT_GE(Font::BucketFor(20), 20);
    // The bucket may exceed the request only slightly: for 20 the limit is 23.4.
    EXPECT_LE(Font::BucketFor(20), 20 * 1.12f + 1);
    // Fractional sizes round up, so a glyph is not enlarged from a smaller bitmap.
    EXPECT_GE(Font::BucketFor(37.5f), 38);
    EXPECT_FALSE(font->Glyph(' ', 40).visible);
}

TEST_F(TextLayoutTest, ASoftGlyphIsTheGlyphBlurredInAQuadGrownToHoldTheBlur) {
    // Drop shadows of labels draw one soft copy of each glyph: its quad
    // reaches 1.5 blur past the glyph's on every side, and its ink is the
    // glyph's spread out (about as much in all, none of it as dense).
    const float size = 40, blur = 4;
    Font::GlyphQuad sharp = font->Glyph('A', size), soft = font->Glyph('A', size, blur);
    ASSERT_TRUE(sharp.visible && soft.visible);
    const float bucket = float(Font::BucketFor(size)), pad = std::ceil(1.5f * blur * bucket / size) / bucket;  // em
    EXPECT_NEAR(soft.quad.x, sharp.quad.x - pad, 1.0f / bucket);
    EXPECT_NEAR(soft.quad.y, sharp.quad.y - pad, 1.0f / bucket);
    EXPECT_NEAR(soft.quad.width, sharp.quad.width + 2 * pad, 1.0f / bucket);
    EXPECT_NEAR(soft.quad.height, sharp.quad.height + 2 * pad, 1.0f / bucket);
    auto ink = [&](const Font::GlyphQuad& q, int& densest) {
        const Texture& atlas = *font->atlas();
        const int w = atlas.width(), h = atlas.height();
        int x0 = int(std::lround(q.uvMin.x * w)), x1 = int(std::lround(q.uvMax.x * w));
        int y0 = int(std::lround((1 - q.uvMax.y) * h)), y1 = int(std::lround((1 - q.uvMin.y) * h));
        double sum = 0;
        densest = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int a = atlas.pixels()[size_t(y) * w + x];
                sum += a;
                densest = std::max(densest, a);
            }
        return sum;
    };
    ASSERT_FALSE(font->atlas()->pixels().empty());
    int sharpPeak = 0, softPeak = 0;
    double sharpInk = ink(sharp, sharpPeak), softInk = ink(soft, softPeak);
    EXPECT_NEAR(softInk, sharpInk, sharpInk * 0.03);
    EXPECT_EQ(sharpPeak, 255);
    EXPECT_LT(softPeak, 250);
    EXPECT_EQ(font->Glyph('A', size, blur).uvMin, soft.uvMin) << "made once, then found";
}

TEST_F(TextLayoutTest, AStampIsTheGlyphsCopiesAtItsOffsetsCompositedOverOneAnother) {
    // Whole bucket pixels apart (the font size is a bucket's), the copies
    // land on the glyph's own pixels: each pixel of the stamp is what `alpha`
    // copies at the offsets (y up) leave covered, 1 - the product of
    // 1 - alpha x coverage, and the quad grows to hold the farthest one.
    const int bucket = Font::BucketFor(40);
    const float size = float(bucket), alpha = 0.6f;
    const int offsets[][2] = {{3, 0}, {-2, 0}, {0, 3}, {1, -2}};  // bucket pixels
    Vector2 em[4];
    for (int i = 0; i < 4; ++i) em[i] = Vector2(float(offsets[i][0]), float(offsets[i][1])) / size;
    const Font::GlyphQuad glyph = font->Glyph('R', size), stamp = font->Stamp('R', size, em, 4, alpha);
    ASSERT_TRUE(glyph.visible && stamp.visible);
    const int pad = int(std::lround((glyph.quad.x - stamp.quad.x) * size));
    EXPECT_EQ(pad, 4) << "the farthest offset, 3 pixels, and one more for filtering";
    EXPECT_NEAR(stamp.quad.width - glyph.quad.width, 2.0f * float(pad) / size, 1e-4f);
    const Texture& atlas = *font->atlas();
    ASSERT_FALSE(atlas.pixels().empty());
    const int aw = atlas.width(), ah = atlas.height();
    auto region = [&](const Font::GlyphQuad& q, int& x0, int& y0, int& w, int& h) {
        x0 = int(std::lround(q.uvMin.x * aw));
        y0 = int(std::lround((1 - q.uvMax.y) * ah));
        w = int(std::lround(q.uvMax.x * aw)) - x0;
        h = int(std::lround((1 - q.uvMin.y) * ah)) - y0;
    };
    int gx, gy, gw, gh, sx, sy, sw, sh;
    region(glyph, gx, gy, gw, gh);
    region(stamp, sx, sy, sw, sh);
    ASSERT_EQ(sw, gw + 2 * pad);
    ASSERT_EQ(sh, gh + 2 * pad);
    auto cover = [&](int x, int y) {  // the glyph's coverage at its pixel (x, y), rows down; clear outside
        return x < 0 || y < 0 || x >= gw || y >= gh ? 0.0f : atlas.pixels()[size_t(gy + y) * aw + size_t(gx + x)] / 255.0f;
    };
    int wrong = 0, inked = 0;
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) {
            float clear = 1;
            for (const auto& d : offsets) clear *= 1 - alpha * cover(x - pad - d[0], y - pad + d[1]);
            const int want = int(std::lround((1 - clear) * 255)), got = atlas.pixels()[size_t(sy + y) * aw + size_t(sx + x)];
            wrong += std::abs(got - want) > 1;
            inked += want > 0;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inked, gw * gh / 4);
    EXPECT_EQ(font->Stamp('R', size, em, 4, alpha).uvMin, stamp.uvMin) << "made once, then found";
    EXPECT_NE(font->Stamp('R', size, em, 4, 0.9f).uvMin, stamp.uvMin) << "another alpha is another stamp";
}

TEST_F(TextLayoutTest, AnAtlasHeldOnlyByTheGpuGrowsByStartingAfresh) {
    // Once drawn, the atlas's pixels live on the GPU alone: a growth cannot
    // copy them, so the bigger atlas starts empty and glyphs are drawn again.
    ASSERT_TRUE(font->Glyph('A', 40).visible);
    font->atlas()->ReleasePixels(nullptr);  // what the renderer does at the upload
    const uint64_t generation = font->atlasGeneration();
    auto area = [this] { return font->atlas()->width() * font->atlas()->height(); };
    const int size = area();
    for (int px = 60; area() == size && px < 400; px += 9)
        for (char c = 'A'; c <= 'Z'; ++c) font->Glyph(uint32_t(c), float(px));
    ASSERT_EQ(area(), 2 * size) << "big glyphs should have filled the first atlas, which doubles";
    EXPECT_GT(font->atlasGeneration(), generation) << "quads fetched before the growth are stale";
    EXPECT_FALSE(font->atlas()->pixelsReleased());
    EXPECT_EQ(font->atlas()->pixels().size(), size_t(font->atlas()->width()) * font->atlas()->height());
    EXPECT_TRUE(font->Glyph('A', 40).visible) << "drawn again into the new atlas";
}

TEST_F(TextLayoutTest, AnAtlasGrowingOnTheCpuKeepsItsGlyphsAndCountsAsAClear) {
    // Before its first upload the atlas copies its glyphs into the bigger
    // image: each keeps its pixels, now at other texture coordinates, so a
    // frame built across the growth must be built again.
    const Font::GlyphQuad a = font->Glyph('A', 40);
    ASSERT_TRUE(a.visible);
    auto coverage = [this](const Font::GlyphQuad& q) {
        const Texture& t = *font->atlas();
        const int x0 = int(std::lround(q.uvMin.x * t.width())), x1 = int(std::lround(q.uvMax.x * t.width()));
        const int top = int(std::lround((1 - q.uvMax.y) * t.height()));
        const int bottom = int(std::lround((1 - q.uvMin.y) * t.height()));
        std::vector<uint8_t> out;
        for (int y = top; y < bottom; ++y)
            for (int x = x0; x < x1; ++x) out.push_back(t.pixels()[size_t(y) * t.width() + x]);
        return out;
    };
    const std::vector<uint8_t> before = coverage(a);
    ASSERT_FALSE(before.empty());
    const uint64_t clears = Font::clearCount();
    const int w = font->atlas()->width(), h = font->atlas()->height();
    for (int px = 60; font->atlas()->height() == h && px < 400; px += 9)
        for (char c = 'A'; c <= 'Z'; ++c) font->Glyph(uint32_t(c), float(px));
    ASSERT_EQ(font->atlas()->height(), 2 * h) << "it grows taller first";
    EXPECT_EQ(font->atlas()->width(), w);
    EXPECT_GT(Font::clearCount(), clears);
    const Font::GlyphQuad again = font->Glyph('A', 40);
    EXPECT_NE(again.uvMin.y, a.uvMin.y) << "same rows, another height";
    EXPECT_EQ(coverage(again), before);
}

}  // namespace
