/*
 * Loads a scalable font through FreeType and serves two kinds of data from it: metrics in em, read
 * from the unscaled face, and quads into a shared coverage atlas. Glyph and Stamp round a request
 * to a cache key, and on a miss rasterise through Coverage, then Store, which asks Allocate for a
 * place and uploads the bytes. Allocate may grow or clear the atlas on the way, so quads fetched
 * earlier can go stale during any miss. Callers notice this through the clear count and the
 * generation. QuadOf turns a cached entry into em and texture coordinates on every call.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/content/InstantiateContext.h"
#include "platform/core/Log.h"
#include "platform/core/WholeFile.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteGenerator.h"

namespace up {

namespace {
constexpr int kPadding = 2;          // atlas pixels between glyphs, so bilinear sampling never bleeds
constexpr int kMaxAtlas = 2048;      // past this the atlas is cleared and refilled
constexpr int kMinBucket = 8;
constexpr int kMaxBucket = 320;      // larger glyphs are scaled up from this

// Starts FreeType on first use and keeps the one handle for later calls; a failed start leaves it
// null, which FromFile checks before opening a face.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Ascending sizes without repeats: steps of 12 % rounded to whole pixels give 8, 9, 10, 11, 13, 14
// and so on. The last step inside the limit is 301, so the maximum of 320 is appended after the
// loop.
const std::vector<int>& Buckets() {
    static const std::vector<int> b = [] {
        std::vector<int> v;
        for (double s = kMinBucket; s <= kMaxBucket * 1.001; s *= 1.12) {
            int n = int(std::lround(s));
            if (v.empty() || n > v.back()) v.push_back(n);
        }
        if (v.back() < kMaxBucket) v.push_back(kMaxBucket);
        return v;
    }();
    return b;
}

uint32_t FallbackCodepoint() { return '?'; }
// Shared by all fonts, and raised when an atlas grows as well as when it is cleared, since both
// change texture coordinates.
uint64_t gClears = 0;
}  // namespace

uint64_t Font::clearCount() { return gClears; }

struct Font::Impl {
    FT_Face face = nullptr;
    float unitsPerEm = 1000;
    int currentPixelSize = 0;
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
    // FreeType returns 0 for a code point the face lacks, and the callers test for that to pick
    // the fallback.
    uint32_t Index(uint32_t cp) const { return FT_Get_Char_Index(face, cp); }
};

Font::~Font() = default;

// A size of 12 gives bucket 13; sizes of 8 or less give 8, and sizes above 320 give 320.
int Font::BucketFor(float pixelSize) {
    const auto& b = Buckets();
    for (int s : b)
        if (float(s) >= pixelSize) return s;
    return b.back();
}

// The first file that exists decides: a .ttf that fails to load returns null with its error, and
// the .otf is not tried.
std::shared_ptr<Font> Font::LoadAsset(const std::string& contentDir, const std::string& name, std::string& error) {
    for (const char* ext : {".ttf", ".otf"}) {
        std::string path = contentDir + "/fonts/" + name + ext;
        if (std::filesystem::exists(path)) {
            auto f = FromFile(path, error);
            if (f) f->name = name;
            return f;
        }
    }
    error = "font \"" + name + "\": no fonts/" + name + ".ttf or .otf";
    return nullptr;
}

std::shared_ptr<Font> Font::Default() {
    std::string error;
    auto f = AssetCache<Font>::Get("Comfortaa-Bold", error);
    if (!f) Log::ErrorOnce("ui.defaultFont", "interface default font: " + error);
    return f;
}

std::shared_ptr<Font> Font::FromFile(const std::string& path, std::string& error) {
    if (!Library()) {
        error = "FreeType failed to start";
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    if (!ReadWholeFile(path, f->bytes_)) {
        error = "cannot read " + path;
        return nullptr;
    }
    f->impl_ = std::make_unique<Impl>();
    // FreeType does not copy the bytes, so bytes_ must not be changed or resized while the face is
    // open.
    if (FT_New_Memory_Face(Library(), f->bytes_.data(), FT_Long(f->bytes_.size()), 0, &f->impl_->face) != 0 ||
        !FT_IS_SCALABLE(f->impl_->face)) {
        error = path + ": not a scalable font FreeType can read";
        return nullptr;
    }
    FT_Face face = f->impl_->face;
    f->name = std::filesystem::path(path).stem().string();
    f->impl_->unitsPerEm = float(face->units_per_EM > 0 ? face->units_per_EM : 1000);
    float upem = f->impl_->unitsPerEm;
    f->ascender_ = face->ascender / upem;
    f->descender_ = face->descender / upem;
    f->lineHeight_ = face->height > 0 ? face->height / upem : f->ascender_ - f->descender_;

    // Coverage only (one byte a pixel), drawn as white with that alpha.
    std::vector<uint8_t> blank(size_t(f->atlasWidth_) * f->atlasHeight_, 0);
    f->atlas_ = Texture::FromPixels(f->atlasWidth_, f->atlasHeight_, blank.data(), "font:" + f->name, TextureFormat::Alpha8);
    f->atlas_->wrapMode = WrapMode::Clamp;
    f->atlas_->mipmaps = false;
    f->atlas_->readable = false;  // only drawn: glyphs rasterised later reach the GPU as regions
    return f;
}

bool Font::HasGlyph(uint32_t cp) const { return impl_->Index(cp) != 0; }

// Unscaled loading gives font units, so 600 units in a face of 1000 per em make 0.6 em whatever
// the screen size. Results are cached by code point, including the 0 left by a failed load. A face
// that lacks '?' as well falls through to glyph 0.
float Font::Advance(uint32_t cp) {
    auto it = advances_.find(cp);
    if (it != advances_.end()) return it->second;
    uint32_t index = impl_->Index(cp);
    if (index == 0 && cp != FallbackCodepoint()) index = impl_->Index(FallbackCodepoint());
    float adv = 0;
    if (FT_Load_Glyph(impl_->face, index, FT_LOAD_NO_SCALE) == 0)
        adv = impl_->face->glyph->advance.x / impl_->unitsPerEm;
    advances_[cp] = adv;
    return adv;
}

// Unlike Advance, this does not switch to the fallback: a missing code point is looked up as glyph
// 0.
float Font::Kerning(uint32_t left, uint32_t right) {
    if (!FT_HAS_KERNING(impl_->face)) return 0;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(impl_->face, impl_->Index(left), impl_->Index(right), FT_KERNING_UNSCALED, &k) != 0) return 0;
    return k.x / impl_->unitsPerEm;
}

Font::GlyphQuad Font::Glyph(uint32_t cp, float pixelSize, float blur) {
    uint32_t index = impl_->Index(cp);
    if (index == 0 && cp != FallbackCodepoint()) index = impl_->Index(FallbackCodepoint());
    int bucket = BucketFor(pixelSize);
    // The blur in the bucket's pixels, to half a pixel (at most 127.5).
    int blurHalves = pixelSize > 0 && blur > 0 ? std::min(int(std::lround(2 * blur * float(bucket) / pixelSize)), 255) : 0;
    // The fields cannot overlap: the blur is capped at 255 to fit its 8 bits, and the bucket, at
    // most 320, fits in 16. For example, a blur of 4 at size 12 uses bucket 13 and becomes 9
    // halves, or 4.5 bucket pixels. Keying by glyph index lets all missing code points share one
    // entry.
    uint64_t key = (uint64_t(index) << 24) | (uint64_t(blurHalves) << 16) | uint64_t(bucket);
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        Entry e;
        // The entry is inserted only after rasterising, because that may clear the atlas and empty
        // this map. Blanks and failures are stored as invisible, so they are not tried again until
        // a clear.
        if (!Rasterise(index, bucket, float(blurHalves) * 0.5f, e)) e.visible = false;
        it = glyphs_.emplace(key, e).first;
    }
    return QuadOf(it->second, bucket);
}

Font::GlyphQuad Font::Stamp(uint32_t cp, float pixelSize, const Vector2* offsets, int count, float alpha) {
    uint32_t index = impl_->Index(cp);
    if (index == 0 && cp != FallbackCodepoint()) index = impl_->Index(FallbackCodepoint());
    const int bucket = BucketFor(pixelSize);
    // The key holds the rounded alpha and offsets in the order given, so the same offsets in
    // another order make a separate entry.
    std::vector<int> key{int(index), bucket, int(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255))};
    std::vector<Vector2> px;
    for (int i = 0; i < count; ++i) {
        // To 1/16 of a bucket pixel: the copies' offsets, as they are drawn, to well under a screen pixel.
        const int qx = int(std::lround(offsets[i].x * float(bucket) * 16)), qy = int(std::lround(offsets[i].y * float(bucket) * 16));
        key.push_back(qx);
        key.push_back(qy);
        px.emplace_back(float(qx) / 16, float(qy) / 16);
    }
    auto it = stamps_.find(key);
    if (it == stamps_.end()) {
        Entry e;
        // Draws from the rounded values in the key, not the caller's originals, so the cached
        // picture does not depend on which of several nearly equal requests came first.
        if (!RasteriseStamp(index, bucket, px, float(key[2]) / 255, e)) e.visible = false;
        it = stamps_.emplace(std::move(key), e).first;
    }
    return QuadOf(it->second, bucket);
}

// Texture coordinates are worked out from the present atlas size, so entries stay valid across a
// Grow that keeps them. Rows count from the top while v runs up: a glyph at y 10, 20 high, in a
// 512 atlas spans v from 1 - 30/512 to 1 - 10/512.
Font::GlyphQuad Font::QuadOf(const Entry& e, int bucket) const {
    GlyphQuad q;
    if (!e.visible) return q;
    float b = float(bucket), sw = float(atlasWidth_), sh = float(atlasHeight_);
    q.visible = true;
    q.quad = {e.left / b, (e.top - e.h) / b, e.w / b, e.h / b};
    q.uvMin = {e.x / sw, 1.0f - (e.y + e.h) / sh};
    q.uvMax = {(e.x + e.w) / sw, 1.0f - e.y / sh};
    return q;
}

bool Font::Coverage(uint32_t index, int bucket, int pad, std::vector<float>& alpha, int& w, int& h, int& left,
                    int& top) {
    FT_Face face = impl_->face;
    // Remembers the size last set on the face, which all rasterising shares, so a run of glyphs
    // from one bucket sets it once.
    if (impl_->currentPixelSize != bucket) {
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(bucket)) != 0) return false;
        impl_->currentPixelSize = bucket;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return false;
    const FT_Bitmap& bm = face->glyph->bitmap;
    // A space has no bitmap and ends here; the callers then cache it as invisible.
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    w = int(bm.width) + 2 * pad;
    h = int(bm.rows) + 2 * pad;
    alpha.assign(size_t(w) * size_t(h), 0.0f);
    for (int r = 0; r < int(bm.rows); ++r)
        for (int c = 0; c < int(bm.width); ++c)
            alpha[size_t(r + pad) * size_t(w) + size_t(c + pad)] = bm.buffer[r * bm.pitch + c] / 255.0f;
    // The margin moves the top-left corner outwards: left falls and top rises, since top is
    // measured upwards from the baseline.
    left = face->glyph->bitmap_left - pad;
    top = face->glyph->bitmap_top + pad;
    return true;
}

// Coverage as bytes into a new place in the atlas.
bool Font::Store(const std::vector<float>& alpha, int w, int h, int left, int top, Entry& out) {
    int x = 0, y = 0;
    // Fails only for a picture too large for the biggest atlas.
    if (!Allocate(w, h, x, y)) return false;
    std::vector<uint8_t> coverage(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) coverage[i] = uint8_t(std::lround(std::clamp(alpha[i], 0.0f, 1.0f) * 255));
    atlas_->SetPixelsRegion(x, y, w, h, coverage.data());
    out = {x, y, w, h, float(left), float(top), true};
    return true;
}

bool Font::Rasterise(uint32_t index, int bucket, float blur, Entry& out) {
    // A blurred copy gets a margin that holds the blur's spread.
    const int pad = blur > 0 ? int(std::ceil(1.5f * blur)) : 0;
    std::vector<float> alpha;
    int w = 0, h = 0, left = 0, top = 0;
    if (!Coverage(index, bucket, pad, alpha, w, h, left, top)) return false;
    SpriteGenerator::Blur(alpha, w, h, 0.5f * blur);
    return Store(alpha, w, h, left, top, out);
}

bool Font::RasteriseStamp(uint32_t index, int bucket, const std::vector<Vector2>& offsets, float a, Entry& out) {
    float reach = 0;
    for (const Vector2& d : offsets) reach = std::max({reach, std::abs(d.x), std::abs(d.y)});
    // The extra pixel leaves room for the bilinear spread of a fractional offset: a reach of 2.3
    // gives a margin of 4.
    const int pad = int(std::ceil(reach)) + 1;
    std::vector<float> glyph;
    int w = 0, h = 0, left = 0, top = 0;
    if (!Coverage(index, bucket, pad, glyph, w, h, left, top)) return false;
    // The glyph's coverage between pixel centres, as bilinear filtering reads it; clear outside.
    auto at = [&](float fx, float fy) {
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const float tx = fx - float(x0), ty = fy - float(y0);
        auto px = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : glyph[size_t(y) * size_t(w) + size_t(x)]; };
        return (px(x0, y0) * (1 - tx) + px(x0 + 1, y0) * tx) * (1 - ty) + (px(x0, y0 + 1) * (1 - tx) + px(x0 + 1, y0 + 1) * tx) * ty;
    };
    std::vector<float> alpha(glyph.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float clear = 1;  // what the copies let through
            // Moving a copy by d means reading the glyph d back, and y changes sign because
            // offsets point up. Two copies of alpha 0.5 over full coverage leave 0.25 clear, so
            // 0.75 is stored.
            for (const Vector2& d : offsets) clear *= 1 - a * at(float(x) - d.x, float(y) + d.y);  // rows run down
            alpha[size_t(y) * size_t(w) + size_t(x)] = 1 - clear;
        }
    return Store(alpha, w, h, left, top, out);
}

bool Font::Allocate(int w, int h, int& x, int& y) {
    // Also what lets the loop end: whatever passes fits the height of an emptied atlas of full
    // size.
    if (w + kPadding > kMaxAtlas || h + kPadding > kMaxAtlas) return false;
    for (;;) {
        // Glyphs fill shelves from left to right; a full shelf is closed at the height of its
        // tallest glyph, and the next starts below it.
        if (shelfX_ + w + kPadding > atlasWidth_) {  // next shelf
            shelfY_ += shelfH_;
            shelfX_ = 0;
            shelfH_ = 0;
        }
        if (shelfY_ + h + kPadding <= atlasHeight_) break;
        if (atlasWidth_ < kMaxAtlas || atlasHeight_ < kMaxAtlas) Grow();
        else ClearAtlas();
    }
    // Half the padding goes on each side: a glyph 10 wide takes 12 columns and starts in the
    // second.
    x = shelfX_ + kPadding / 2;
    y = shelfY_ + kPadding / 2;
    shelfX_ += w + kPadding;
    shelfH_ = std::max(shelfH_, h + kPadding);
    return true;
}

// Twice the area: taller while it is not taller than wide, else wider (a
// run's glyphs fill about a third of 1024 x 1024). Its glyphs keep their
// places (rows count from the top), not their texture coordinates: it counts
// as a clear for frames built across it.
void Font::Grow() {
    // From 512x512 the sizes run 512x1024, 1024x1024, 1024x2048 and 2048x2048, where Allocate
    // turns to clearing instead.
    const int w = atlasHeight_ <= atlasWidth_ ? atlasWidth_ : atlasWidth_ * 2;
    const int h = atlasHeight_ <= atlasWidth_ ? atlasHeight_ * 2 : atlasHeight_;
    if (!Texture::keepsPixels()) {  // nothing to copy: only the size grows
        atlas_->SetPixels(w, h, nullptr);
        atlasWidth_ = w;
        atlasHeight_ = h;
        ++gClears;
        return;
    }
    if (atlas_->pixelsReleased()) {  // the glyphs are on the GPU only: the bigger atlas starts afresh
        // The new size must be set first, as ClearAtlas builds its blank picture from it.
        // ClearAtlas also raises both counters, so gClears is not raised here.
        atlasWidth_ = w;
        atlasHeight_ = h;
        ClearAtlas();
        return;
    }
    std::vector<uint8_t> px(size_t(w) * h, 0);
    const auto& old = atlas_->pixels();
    // Copies row by row because the row length changes when the width doubles.
    for (int r = 0; r < atlasHeight_; ++r)
        std::copy_n(&old[size_t(r) * atlasWidth_], size_t(atlasWidth_), &px[size_t(r) * w]);
    atlas_->SetPixels(w, h, px.data());
    atlasWidth_ = w;
    atlasHeight_ = h;
    ++gClears;
}

// Both caches must go with the pixels, or their entries would point at places that later glyphs
// take over. Advances stay, as they do not depend on the atlas.
void Font::ClearAtlas() {
    glyphs_.clear();
    stamps_.clear();
    std::vector<uint8_t> px(size_t(atlasWidth_) * atlasHeight_, 0);
    atlas_->SetPixels(atlasWidth_, atlasHeight_, px.data());
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++generation_;
    ++gClears;
}

}  // namespace up
