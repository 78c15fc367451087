// Font: a TrueType/OpenType face read with FreeType ("font:Name" in content,
// content/fonts/<Name>.ttf or .otf), and its glyph atlas.
//
// Layout works in units of the font size (1 em), from the unhinted outlines,
// so a label wraps the same on every screen. Pixels come from an atlas of
// glyphs rasterised at a few fixed pixel sizes ("buckets", 12 % apart): a
// glyph is drawn from the smallest bucket at or above the size it covers on
// screen, so it is only ever scaled down a little and stays crisp.
#pragma once

#include <cstdint>
#include <memory>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Types.h"
#include "platform/ui/Rect.h"

namespace up {

class Texture;

class Font {
public:
    static constexpr const char* kAssetKind = "font";
    static std::shared_ptr<Font> LoadAsset(const std::string& contentDir, const std::string& name, std::string& error);
    static std::shared_ptr<Font> FromFile(const std::string& path, std::string& error);
    // The interface's default font (font:Comfortaa-Bold), or null (logged once) when it is missing.
    static std::shared_ptr<Font> Default();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    std::string name;

    // Vertical metrics in em (multiply by the font size): ascender > 0, descender < 0.
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float lineHeight() const { return lineHeight_; }

    // Advance width in em of a code point (missing glyphs use the font's
    // fallback glyph), and the kerning adjustment in em between two.
    float Advance(uint32_t codepoint);
    float Kerning(uint32_t left, uint32_t right);
    bool HasGlyph(uint32_t codepoint) const;

    struct GlyphQuad {
        Rect quad;             // em, relative to the pen on the baseline; empty for blanks
        Vector2 uvMin, uvMax;  // in the atlas texture
        bool visible = false;
    };
    // Where the glyph of `codepoint` sits when it covers `pixelSize` screen
    // pixels per em; rasterised into the atlas the first time. With `blur`
    // (screen pixels), a soft copy for drop shadows: blurred by a Gaussian of
    // half that sigma, its quad grown by 1.5 `blur` round the glyph to hold it.
    GlyphQuad Glyph(uint32_t codepoint, float pixelSize, float blur = 0);
    // Hard drop shadows of one colour as one glyph: its coverage at each of
    // `offsets` (em, y up), composited as copies of alpha `alpha` each are over
    // one another (1 - the product of 1 - alpha x coverage). Drawn at full
    // alpha in the shadows' colour it makes the picture the copies make, with
    // one quad instead of `count`. Rasterised into the atlas the first time.
    GlyphQuad Stamp(uint32_t codepoint, float pixelSize, const Vector2* offsets, int count, float alpha);

    // The atlas, coverage a byte a pixel (Alpha8: drawn as white with that
    // alpha); the same object for the font's life.
    Texture* atlas() const { return atlas_.get(); }
    // Bumped when the atlas had to be cleared: quads fetched before are stale.
    uint64_t atlasGeneration() const { return generation_; }
    static int BucketFor(float pixelSize);
    // Counts atlas clears over all fonts: a frame built across a clear is rebuilt.
    static uint64_t clearCount();

private:
    Font() = default;
    struct Entry {
        int x = 0, y = 0, w = 0, h = 0;  // atlas pixels, y from the top
        float left = 0, top = 0;         // bitmap offset from the pen, bucket pixels
        bool visible = false;
    };
    // `blur`: bucket pixels, 0 for the glyph itself.
    bool Rasterise(uint32_t glyphIndex, int bucket, float blur, Entry& out);
    // `offsets`: bucket pixels, y up.
    bool RasteriseStamp(uint32_t glyphIndex, int bucket, const std::vector<Vector2>& offsets, float alpha, Entry& out);
    // The glyph's coverage (0..1) at `bucket` pixels an em, rows from the
    // top, with a clear margin of `pad` pixels all round: `w` x `h` pixels,
    // the top-left's offset from the pen `left`, `top` (y up); false when
    // the glyph has none.
    bool Coverage(uint32_t glyphIndex, int bucket, int pad, std::vector<float>& alpha, int& w, int& h, int& left,
                  int& top);
    bool Store(const std::vector<float>& alpha, int w, int h, int left, int top, Entry& out);
    GlyphQuad QuadOf(const Entry& e, int bucket) const;
    bool Allocate(int w, int h, int& x, int& y);
    void Grow();
    void ClearAtlas();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<uint8_t> bytes_;  // FreeType reads the face from memory kept here
    float ascender_ = 0.8f, descender_ = -0.2f, lineHeight_ = 1.2f;
    std::unordered_map<uint32_t, float> advances_;
    std::unordered_map<uint64_t, Entry> glyphs_;  // (glyph index << 24) | (blur in half bucket pixels << 16) | bucket
    // Glyph index, bucket, alpha in 1/255 and the offsets in 1/16 bucket pixels.
    std::map<std::vector<int>, Entry> stamps_;
    std::shared_ptr<Texture> atlas_;
    // Pixels; the atlas grows in height, then in width, doubling its area each time.
    int atlasWidth_ = 512, atlasHeight_ = 512;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    uint64_t generation_ = 0;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace up
