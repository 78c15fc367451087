// Sprite atlas: where images land on a page, the edge copies that stand in
// for clamped sampling, new pages when one is full, room kept on older pages,
// and the batching it buys the interface (plain quads join the sprites around
// them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIMeshBuilder.h"

using namespace up;

namespace {

// A w x h image whose every pixel tells its own coordinates (rows from the top).
std::vector<uint8_t> Numbered(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 77, p[3] = uint8_t(100 + x + y);
        }
    return px;
}

// The page pixel at (x, y) counted from the page's top-left.
// The pixels a sprite at `p` reads back from its page.
std::vector<uint8_t> PixelsAt(const SpriteAtlas::Placement& p) {
    Sprite sprite;
    sprite.texture = p.texture;
    sprite.rect = p.rect;
    return sprite.Pixels();
}

const uint8_t* PageAt(const Texture& page, int x, int y) { return &page.pixels()[(size_t(y) * page.width() + x) * 4]; }

// The page pixel a clamped read at `uv` lands on (texture coordinates, origin bottom-left).
const uint8_t* ClampedAt(const Texture& page, Vector2 uv) {
    int x = std::clamp(int(std::floor(uv.x * page.width())), 0, page.width() - 1);
    int y = std::clamp(int(std::floor((1 - uv.y) * page.height())), 0, page.height() - 1);
    return PageAt(page, x, y);
}

TEST(SpriteAtlas, ImagesLandInTheirRectsWithEdgeCopiesAround) {
    SpriteAtlas::Reset();
    struct Size { int w, h; };
    std::vector<Size> sizes = {{20, 12}, {64, 64}, {3, 90}, {1, 1}};
    std::vector<SpriteAtlas::Placement> placed;
    for (Size s : sizes) placed.push_back(SpriteAtlas::Add(s.w, s.h, Numbered(s.w, s.h).data()));
    const int pad = SpriteAtlas::kPadding;
    for (size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(i);
        const SpriteAtlas::Placement& p = placed[i];
        ASSERT_TRUE(p.texture);
        EXPECT_EQ(p.texture.get(), placed[0].texture.get()) << "small sprites share one page";
        EXPECT_EQ(p.rect.width, float(sizes[i].w));
        EXPECT_EQ(p.rect.height, float(sizes[i].h));
        // Rects count from the bottom-left; the image's top row is the rect's top.
        int left = int(p.rect.x), top = p.texture->height() - int(p.rect.y + p.rect.height);
        for (int y = -pad; y < sizes[i].h + pad; ++y)
            for (int x = -pad; x < sizes[i].w + pad; ++x) {
                int sx = std::clamp(x, 0, sizes[i].w - 1), sy = std::clamp(y, 0, sizes[i].h - 1);
                const uint8_t* got = PageAt(*p.texture, left + x, top + y);
                ASSERT_EQ(got[0], uint8_t(sx)) << x << "," << y;
                ASSERT_EQ(got[1], uint8_t(sy)) << x << "," << y;
                ASSERT_EQ(got[3], uint8_t(100 + sx + sy)) << x << "," << y;
            }
        EXPECT_EQ(PixelsAt(p), Numbered(sizes[i].w, sizes[i].h)) << "a sprite reads back its own image";
        // No two sprites' padded blocks overlap.
        for (size_t j = 0; j < i; ++j) {
            const Rect& a = placed[j].rect;
            const Rect& b = p.rect;
            bool apart = a.x + a.width + 2 * pad <= b.x || b.x + b.width + 2 * pad <= a.x ||
                         a.y + a.height + 2 * pad <= b.y || b.y + b.height + 2 * pad <= a.y;
            EXPECT_TRUE(apart) << "sprites " << j << " and " << i;
        }
    }
    Vector2 uv;
    ASSERT_TRUE(SpriteAtlas::WhiteUV(placed[0].texture.get(), uv));
    for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(ClampedAt(*placed[0].texture, uv)[ch], 255);
    EXPECT_FALSE(SpriteAtlas::WhiteUV(Texture::White().get(), uv)) << "an ordinary texture is not a page";
}

TEST(SpriteAtlas, AFullPageOpensAnotherAndAHugeImageGetsItsOwnTexture) {
    SpriteAtlas::Reset();
    std::vector<uint8_t> big = Numbered(300, 200);
    Texture* first = SpriteAtlas::Add(300, 200, big.data()).texture.get();
    Texture* page = first;
    int pagesSeen = 1;
    for (int i = 0; i < 12; ++i) {
        SpriteAtlas::Placement p = SpriteAtlas::Add(300, 200, big.data());
        ASSERT_TRUE(p.texture);
        EXPECT_EQ(p.texture->width(), SpriteAtlas::kPageWidth);
        if (p.texture.get() != page) ++pagesSeen, page = p.texture.get();
    }
    EXPECT_GE(pagesSeen, 2) << "13 images of 300 x 200 do not fit one 1024 x 512 page";
    std::vector<uint8_t> huge = Numbered(SpriteAtlas::kPageWidth, 8);
    SpriteAtlas::Placement alone = SpriteAtlas::Add(SpriteAtlas::kPageWidth, 8, huge.data());
    ASSERT_TRUE(alone.texture);
    EXPECT_EQ(alone.texture->width(), SpriteAtlas::kPageWidth);
    EXPECT_EQ(alone.texture->height(), 8);
    EXPECT_EQ(alone.texture->wrapMode, WrapMode::Clamp);
    Vector2 uv;
    EXPECT_FALSE(SpriteAtlas::WhiteUV(alone.texture.get(), uv));
    EXPECT_FALSE(SpriteAtlas::Add(0, 5, huge.data()).texture) << "an empty image places nothing";
}

TEST(SpriteAtlas, APageGrowsOnlyAsHighAsItsSpritesOnTheCpuAndThenOnTheGpu) {
    SpriteAtlas::Reset();
    SpriteAtlas::Placement first = SpriteAtlas::Add(20, 12, Numbered(20, 12).data());
    std::shared_ptr<Texture> page = first.texture;
    const int startHeight = page->height();
    EXPECT_LT(startHeight, SpriteAtlas::kPageHeight) << "a page with one small sprite is not full height";
    // Rows of 300 x 100 images: three to a row, so seven need three rows and some.
    std::vector<SpriteAtlas::Placement> rows;
    for (int i = 0; i < 7; ++i) rows.push_back(SpriteAtlas::Add(300, 100, Numbered(300, 100).data()));
    for (const SpriteAtlas::Placement& p : rows) ASSERT_EQ(p.texture, page);
    EXPECT_GT(page->height(), startHeight);
    EXPECT_LT(page->height(), SpriteAtlas::kPageHeight) << "grown to its rows, not to the full height";
    for (const SpriteAtlas::Placement& p : rows) EXPECT_LE(p.rect.y + p.rect.height, float(page->height()));
    // Sprites placed before the page grew still read their own images, and the white block is still white.
    EXPECT_EQ(PixelsAt({page, first.rect}), Numbered(20, 12));
    EXPECT_EQ(PixelsAt({page, rows[0].rect}), Numbered(300, 100));
    Vector2 uv;
    ASSERT_TRUE(SpriteAtlas::WhiteUV(page.get(), uv));
    const uint8_t* white = ClampedAt(*page, uv);
    EXPECT_EQ(white[0] + white[1] + white[2] + white[3], 4 * 255);

    // Once uploaded (its CPU copy handed to the GPU), the page grows there:
    // a later sprite goes onto it as a region in its new rows.
    const int uploaded = page->height();
    const uint64_t grown = SpriteAtlas::growCount();
    page->ReleasePixels(nullptr);
    SpriteAtlas::Placement later = SpriteAtlas::Add(300, 200, Numbered(300, 200).data());
    EXPECT_EQ(later.texture, page);
    EXPECT_GT(page->height(), uploaded);
    EXPECT_EQ(SpriteAtlas::growCount(), grown + 1) << "frames built across the growth build again";
    EXPECT_TRUE(page->pixelsReleased()) << "the GPU keeps the only copy";
    ASSERT_EQ(page->pendingRegions().size(), 1u);
    const Texture::Region& region = page->pendingRegions()[0];
    EXPECT_LT(region.y, page->height() - uploaded) << "reaching into the new rows on top";
    EXPECT_EQ(float(page->height() - region.y - region.h), later.rect.y - SpriteAtlas::kPadding);
    // Full: the next page.
    SpriteAtlas::Placement full;
    for (int i = 0; i < 16 && (!full.texture || full.texture == page); ++i)
        full = SpriteAtlas::Add(300, 200, Numbered(300, 200).data());
    EXPECT_NE(full.texture, page);
    EXPECT_LE(page->height(), SpriteAtlas::kPageHeight);
}

TEST(SpriteAtlas, AnImageAskedNextToAnOlderPagesSpritesGoesThereWhileItHasRoom) {
    // A soft shadow made at draw time belongs on the page of the panel it
    // shades, not on whatever page is being filled by then.
    SpriteAtlas::Reset();
    std::vector<uint8_t> big = Numbered(300, 200);
    std::shared_ptr<Texture> first = SpriteAtlas::Add(300, 200, big.data()).texture;
    std::shared_ptr<Texture> current = first;
    while (current == first) current = SpriteAtlas::Add(300, 200, big.data()).texture;
    // The first page is full in rows of 300 x 200 but has room to the right.
    SpriteAtlas::Placement near = SpriteAtlas::Add(40, 30, Numbered(40, 30).data(), first.get());
    EXPECT_EQ(near.texture, first);
    EXPECT_EQ(PixelsAt(near), Numbered(40, 30)) << "written where its rect says, on that page";
    EXPECT_EQ(SpriteAtlas::Add(40, 30, Numbered(40, 30).data()).texture, current) << "unasked: the current page";
    EXPECT_EQ(SpriteAtlas::Add(40, 30, Numbered(40, 30).data(), Texture::White().get()).texture, current)
        << "a texture that is no page: the current page";
    // Once the older page is full, the current page takes the image.
    std::shared_ptr<Texture> landed = first;
    for (int i = 0; i < 64 && landed == first; ++i) landed = SpriteAtlas::Add(200, 150, big.data(), first.get()).texture;
    EXPECT_EQ(landed, current);
}

TEST(SpriteAtlas, WithoutPixelsKeptSpritesKeepTheirPlacesAndADrawnRunStartsAFreshPage) {
    // A headless run packs the same rects with no pixels; a drawn run later
    // in the same process must not write into (or draw) that empty page.
    SpriteAtlas::Reset();
    std::vector<SpriteAtlas::Placement> kept;
    for (int w : {20, 64, 3}) kept.push_back(SpriteAtlas::Add(w, 10, Numbered(w, 10).data()));
    SpriteAtlas::Reset();
    Texture::SetKeepPixels(false);
    std::vector<SpriteAtlas::Placement> bare;
    for (int w : {20, 64, 3}) bare.push_back(SpriteAtlas::Add(w, 10, Numbered(w, 10).data()));
    Texture::SetKeepPixels(true);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(bare[i].rect.x, kept[i].rect.x) << i;
        EXPECT_EQ(bare[i].rect.y, kept[i].rect.y) << i;
        EXPECT_EQ(bare[i].rect.width, kept[i].rect.width) << i;
    }
    const Texture& empty = *bare[0].texture;
    EXPECT_TRUE(empty.pixels().empty());
    EXPECT_EQ(empty.width(), SpriteAtlas::kPageWidth) << "the page keeps its size";

    SpriteAtlas::Placement drawn = SpriteAtlas::Add(5, 5, Numbered(5, 5).data());
    ASSERT_NE(drawn.texture.get(), &empty);
    EXPECT_EQ(PixelsAt(drawn), Numbered(5, 5));
}

TEST(SpriteAtlas, PlainQuadsBetweenSpritesStayInTheirBatch) {
    SpriteAtlas::Reset();
    std::vector<uint8_t> px = Numbered(16, 16);
    SpriteAtlas::Placement icon = SpriteAtlas::Add(16, 16, px.data());
    UIDrawList list;
    UIMeshBuilder mb(list);
    mb.Quad({0, 0, 10, 10}, {0, 0}, {1, 1}, {1, 1, 1, 1}, icon.texture.get());
    mb.Quad({0, 0, 10, 10}, {0, 0}, {1, 1}, {1, 0, 0, 1}, nullptr);  // a plain panel
    Vector2 fan[3] = {{0, 0}, {4, 0}, {0, 4}}, fanUV[3] = {{0, 0}, {1, 0}, {0, 1}};
    mb.Fan(fan, fanUV, 3, {0, 1, 0, 1}, nullptr);
    mb.Quad({0, 0, 10, 10}, {0, 0}, {1, 1}, {1, 1, 1, 1}, icon.texture.get());
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, icon.texture.get());
    Vector2 white;
    ASSERT_TRUE(SpriteAtlas::WhiteUV(icon.texture.get(), white));
    for (size_t v = 4; v < 11; ++v) EXPECT_EQ(list.vertices[v].uv, white) << "plain vertex " << v;
    // After another texture, a plain quad starts on the current page.
    auto other = Texture::FromPixels(16, 16, px.data());
    mb.Quad({0, 0, 10, 10}, {0, 0}, {1, 1}, {1, 1, 1, 1}, other.get());
    mb.Quad({0, 0, 10, 10}, {0, 0}, {1, 1}, {1, 1, 1, 1}, nullptr);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[2].texture, SpriteAtlas::CurrentPage());
}

}  // namespace
