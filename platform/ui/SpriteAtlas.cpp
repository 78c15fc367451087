#include "platform/ui/SpriteAtlas.h"

#include <algorithm>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/render/UIDrawList.h"

namespace up {

namespace {

constexpr int kWhiteSize = 4;  // pixels; sampled at its centre, so filtering reads pure white
// A page starts this many rows high and grows by as many at a time, up to
// kPageHeight: the last page of a set holds only the rows its sprites fill
// and one step more (each page is 2 MB of GPU memory at full height). The
// spare step is for sprites first drawn after the page went to the GPU: they
// usually find room there, where growing the page holds its old and its new
// image at once for a moment (a run's first frame fills 320 rows, a flag
// drawn seconds later then needs no growth).
constexpr int kGrowRows = 64;

struct Shelves {
    int shelfX = 0, shelfY = 0, shelfH = 0;  // pixels from the bottom-left
};

struct Packer : Shelves {
    std::shared_ptr<Texture> page;
};

Packer& P() {
    static Packer p;
    return p;
}

// The room left on pages packed before the current one (which their sprites
// keep alive), for images asked to go next to those sprites.
struct OlderPage : Shelves {
    std::weak_ptr<Texture> page;
};
std::vector<OlderPage>& Older() {
    static std::vector<OlderPage> older;
    return older;
}

std::vector<std::weak_ptr<Texture>>& Pages() {  // pages still alive, for WhiteUV
    static std::vector<std::weak_ptr<Texture>> pages;
    return pages;
}

// Finds room for a w x h block (padding included) on a page of kPageHeight rows at most.
bool Allocate(Shelves& p, int w, int h, int& x, int& y) {
    if (p.shelfX + w > SpriteAtlas::kPageWidth) {
        p.shelfY += p.shelfH;
        p.shelfX = 0;
        p.shelfH = 0;
    }
    if (p.shelfY + h > SpriteAtlas::kPageHeight || w > SpriteAtlas::kPageWidth) return false;
    x = p.shelfX;
    y = p.shelfY;
    p.shelfX += w;
    p.shelfH = std::max(p.shelfH, h);
    return true;
}

uint64_t g_grown = 0;  // SpriteAtlas::growCount

// Adds rows to the top of a page so that it is at least `rows` high. Sprites
// count from the bottom-left, so their rects stay where they were (their
// texture coordinates do not).
void Grow(Texture& page, int rows) {
    if (rows <= page.height()) return;
    ++g_grown;
    int height = std::min(SpriteAtlas::kPageHeight, (rows + kGrowRows - 1) / kGrowRows * kGrowRows + kGrowRows);
    if (page.pixelsReleased()) {  // drawn already: the GPU's copy grows
        page.GrowReleased(height);
        return;
    }
    const std::vector<uint8_t>& old = page.pixels();
    if (old.empty()) {  // pixels not kept: only the size moves
        page.SetPixels(page.width(), height, nullptr);
        return;
    }
    std::vector<uint8_t> grown(size_t(page.width()) * height * 4, 0);
    std::copy(old.begin(), old.end(), grown.end() - std::ptrdiff_t(old.size()));
    page.SetPixels(page.width(), height, grown.data());
}

void OpenPage(Packer& p) {
    if (p.page) {
        auto& older = Older();
        std::erase_if(older, [](const OlderPage& o) { return o.page.expired(); });
        older.push_back({{p.shelfX, p.shelfY, p.shelfH}, p.page});
    }
    std::vector<uint8_t> blank(size_t(SpriteAtlas::kPageWidth) * kGrowRows * 4, 0);
    // The white block sits bottom-left and is the page's first allocation.
    for (int row = kGrowRows - kWhiteSize; row < kGrowRows; ++row)
        std::fill_n(&blank[size_t(row) * SpriteAtlas::kPageWidth * 4], kWhiteSize * 4, uint8_t(255));
    p.page = Texture::FromPixels(SpriteAtlas::kPageWidth, kGrowRows, blank.data(), "sprite atlas");
    p.page->wrapMode = WrapMode::Clamp;
    p.page->mipmaps = false;
    p.page->readable = false;  // only drawn: sprites added later reach the GPU as regions
    p.shelfX = kWhiteSize + SpriteAtlas::kPadding;
    p.shelfY = 0;
    p.shelfH = kWhiteSize + SpriteAtlas::kPadding;
    auto& pages = Pages();
    std::erase_if(pages, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    pages.push_back(p.page);
}

// The image with `pad` copies of its edge pixels on every side.
std::vector<uint8_t> Padded(int w, int h, const uint8_t* rgba, int pad) {
    int pw = w + 2 * pad, ph = h + 2 * pad;
    std::vector<uint8_t> out(size_t(pw) * ph * 4);
    for (int y = 0; y < ph; ++y) {
        int sy = std::clamp(y - pad, 0, h - 1);
        for (int x = 0; x < pw; ++x) {
            int sx = std::clamp(x - pad, 0, w - 1);
            std::copy_n(rgba + (size_t(sy) * w + sx) * 4, 4, &out[(size_t(y) * pw + x) * 4]);
        }
    }
    return out;
}

}  // namespace

SpriteAtlas::Placement SpriteAtlas::Add(int width, int height, const uint8_t* rgba, const Texture* preferred) {
    Placement out;
    if (width <= 0 || height <= 0 || !rgba) return out;
    int bw = width + 2 * kPadding, bh = height + 2 * kPadding;
    if (bw > kPageWidth || bh > kPageHeight) {  // too big to share a page
        out.texture = Texture::FromPixels(width, height, rgba, "sprite");
        out.texture->wrapMode = WrapMode::Clamp;
        out.texture->mipmaps = false;
        out.texture->readable = false;
        out.rect = {0, 0, float(width), float(height)};
        return out;
    }
    Packer& p = P();
    // A page made while pixels were not kept (a headless run earlier in this
    // process) cannot take images that will be drawn.
    auto usable = [](const Texture& page) {
        return !(page.pixels().empty() && !page.pixelsReleased() && Texture::keepsPixels());
    };
    int x = 0, y = 0;
    std::shared_ptr<Texture> page;
    if (preferred && preferred != p.page.get())
        for (OlderPage& o : Older()) {
            std::shared_ptr<Texture> older = o.page.lock();
            if (older.get() == preferred && usable(*older) && Allocate(o, bw, bh, x, y))
                page = std::move(older);
        }
    if (!page) {
        if (!p.page || !usable(*p.page)) OpenPage(p);
        if (!Allocate(p, bw, bh, x, y)) {
            OpenPage(p);
            Allocate(p, bw, bh, x, y);
        }
        page = p.page;
    }
    Grow(*page, y + bh);
    std::vector<uint8_t> block = Padded(width, height, rgba, kPadding);
    // The page fills from the bottom-left up; its pixels are rows from the top.
    page->SetPixelsRegion(x, page->height() - (y + bh), bw, bh, block.data());
    out.texture = page;
    out.rect = {float(x + kPadding), float(y + kPadding), float(width), float(height)};
    return out;
}

Texture* SpriteAtlas::CurrentPage() {
    Packer& p = P();
    if (!p.page) OpenPage(p);
    return p.page.get();
}

bool SpriteAtlas::WhiteUV(const Texture* page, Vector2& uv) {
    if (!page) return false;
    const auto& pages = Pages();
    bool isPage = std::any_of(pages.begin(), pages.end(),
                              [page](const std::weak_ptr<Texture>& w) { return w.lock().get() == page; });
    if (!isPage) return false;
    // Below and left of the page: a clamped page reads its bottom-left texel,
    // the white block's, at any height the page has grown to.
    uv = kUIPlainUV;
    return true;
}

uint64_t SpriteAtlas::growCount() { return g_grown; }

void SpriteAtlas::Reset() {
    P() = Packer{};
    Older().clear();
}

}  // namespace up
