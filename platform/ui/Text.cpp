/*
 * Turns a label's string and settings into textured quads for a UIMeshBuilder. Drawing and
 * measuring both go through layout(), which parses the string into runs_, compares a freshly built
 * key with the stored one and keeps the result in layout_. Glyphs() then walks the laid-out glyphs
 * for the plain label and its blurred shadow, while stamped shadows have a loop of their own.
 * Glyph pens are relative to the rect's minimum corner, so moving the rect without resizing it
 * needs no new layout.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIMeshBuilder.h"

namespace up {

void Text::Reflect(Reflector<Text>& r) {
    r.Base<Graphic>();
    r.Field("text", &Text::text);
    r.Field("font", &Text::font);
    r.Field("fontSize", &Text::fontSize);
    r.Field("alignment", &Text::alignment);
    r.Field("richText", &Text::richText);
    r.Field("horizontalOverflow", &Text::horizontalOverflow);
    r.Field("verticalOverflow", &Text::verticalOverflow);
    r.Field("lineSpacing", &Text::lineSpacing);
    r.Field("bestFit", &Text::bestFit);
    r.Field("minSize", &Text::minSize);
    r.Field("maxSize", &Text::maxSize);
    r.Field("sprites", &Text::sprites);
}

// The default is held in defaultFont_ and not written to `font`, so the reflected field still
// reads as unset. A null default is asked for again on the next call.
Font* Text::resolvedFont() {
    if (font) return font.get();
    if (!defaultFont_) defaultFont_ = Font::Default();
    return defaultFont_.get();
}

Text::Key Text::MakeKey() {
    Key k;
    k.font = resolvedFont();
    k.richText = richText;
    TextLayoutSettings& s = k.settings;
    s.fontSize = fontSize;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    s.bestFit = bestFit;
    s.minSize = minSize;
    s.maxSize = maxSize;
    RectTransform* rt = rectTransform();
    s.extents = rt ? rt->rect().size() : Vector2(0, 0);
    // An empty slot still adds an aspect (1, a square), so that index N here stays the N of
    // <sprite=N>.
    for (auto& sprite : sprites) s.spriteAspects.push_back(sprite ? sprite->aspect() : 1.0f);
    return k;
}

const TextLayoutResult& Text::layout() {
    Key k = MakeKey();
    // The text is compared apart from the key so that a label set to the same string each frame costs one compare.
    bool textChanged = !parsed_ || parsedText_ != text || parsedRich_ != richText;
    if (textChanged) {
        runs_ = RichText::Parse(text, richText);
        parsedText_ = text;
        parsedRich_ = richText;
        parsed_ = true;
    }
    // The key holds no text, so a new string must force a layout even when the keys match.
    if (!textChanged && laidOut_ && k == key_) return layout_;
    // Stored before the font check, so a label without a font caches its empty result too; a font
    // that turns up later changes the key and lays out again.
    key_ = std::move(k);
    laidOut_ = true;
    if (!key_.font) {
        layout_ = {};
        return layout_;
    }
    layout_ = TextLayout::Layout(*resolvedFont(), runs_, key_.settings);
    return layout_;
}

float Text::preferredWidth() {
    Font* f = resolvedFont();
    if (!f) return 0;
    // Called for its side effects: it refreshes runs_ and key_.settings, both read below. The
    // width is measured at fontSize, even when bestFit lays out at another size.
    layout();
    return TextLayout::MeasureLine(*f, runs_, fontSize, key_.settings.spriteAspects);
}

float Text::preferredHeight() { return layout().preferredSize.y; }

void Text::Populate(UIMeshBuilder& mb, const RectTransform& rt) { Glyphs(mb, rt, 0); }

bool Text::PopulateSoftShadow(UIMeshBuilder& mb, const RectTransform& rt, float blur) {
    Glyphs(mb, rt, blur);
    return true;
}

// True means the shadows are dealt with, including when there is nothing to draw. Both false
// returns come before the first quad, so a refusal leaves the mesh untouched.
bool Text::PopulateStampedShadows(UIMeshBuilder& mb, const RectTransform& rt, const Vector2* offsets, int count,
                                  float alpha) {
    Font* f = resolvedFont();
    if (!f || text.empty()) return true;
    const TextLayoutResult& lay = layout();
    const float ppu = mb.pixelsPerUnit();
    if (ppu <= 0) return true;
    if (mb.alpha * color.a < 1.0f) return false;
    // Icons are exempt, as their copies are drawn one by one and not stamped.
    for (const LaidGlyph& g : lay.glyphs)
        if (g.hasColor && g.sprite < 0 && g.color.a < 1.0f) return false;
    const Rect r = rt.rect();
    const Color shadow = mb.overrideWith;
    std::vector<Vector2> em(static_cast<size_t>(count));
    for (const LaidGlyph& g : lay.glyphs) {
        const Vector2 origin = r.min() + g.pen;
        if (g.sprite >= 0) {  // an inline icon: its copies one by one, as Glyphs draws them
            if (size_t(g.sprite) >= sprites.size() || !sprites[size_t(g.sprite)]) continue;  // Glyphs reports it
            Sprite& s = *sprites[size_t(g.sprite)];
            s.Place();
            const Rect icon{origin.x, origin.y, g.iconSize.x, g.iconSize.y};
            mb.overrideWith = {shadow.r, shadow.g, shadow.b, alpha};
            for (int i = 0; i < count; ++i) {
                mb.offset = offsets[i];
                mb.QuadClipped(icon, s.uvMin(), s.uvMax(), s.InkIn(icon), {1, 1, 1, color.a}, s.texture.get());
            }
            // Offset and override colour are builder state: left as they are, they would carry
            // over to the glyphs that follow.
            mb.offset = {0, 0};
            mb.overrideWith = shadow;
            continue;
        }
        if (g.size <= 0) continue;
        // Offsets become fractions of the glyph's size: 4 units at size 40 give 0.1. The size
        // check above keeps this from dividing by zero.
        for (int i = 0; i < count; ++i) em[size_t(i)] = offsets[i] / g.size;
        Font::GlyphQuad q = f->Stamp(g.codepoint, g.size * ppu, em.data(), count, alpha);
        if (!q.visible) continue;
        Rect quad{origin.x + q.quad.x * g.size, origin.y + q.quad.y * g.size, q.quad.width * g.size,
                  q.quad.height * g.size};
        mb.Quad(quad, q.uvMin, q.uvMax, {1, 1, 1, 1}, f->atlas());
    }
    return true;
}

void Text::Glyphs(UIMeshBuilder& mb, const RectTransform& rt, float blur) {
    Font* f = resolvedFont();
    if (!f || text.empty()) return;
    const TextLayoutResult& lay = layout();
    Rect r = rt.rect();
    float ppu = mb.pixelsPerUnit();
    if (ppu <= 0) return;
    Texture* atlas = f->atlas();
    for (const LaidGlyph& g : lay.glyphs) {
        Vector2 origin = r.min() + g.pen;
        if (g.sprite >= 0) {
            if (size_t(g.sprite) >= sprites.size() || !sprites[size_t(g.sprite)]) {
                std::string msg = "label '";
                msg += gameObject().name;
                msg += "' has no icon ";
                msg += std::to_string(g.sprite);
                Log::ErrorOnce("ui.text.sprite." + gameObject().name, msg);
                continue;
            }
            Sprite& s = *sprites[size_t(g.sprite)];
            s.Place();
            const Rect icon{origin.x, origin.y, g.iconSize.x, g.iconSize.y};
            mb.QuadClipped(icon, s.uvMin(), s.uvMax(), s.InkIn(icon), {1, 1, 1, color.a}, s.texture.get());
            continue;
        }
        // Size and blur go from local units to pixels: at 1.5 pixels per unit, size 40 asks for a
        // 60 pixel glyph and blur 4 for 6 pixels. The returned quad is relative to the size, so it
        // is scaled by g.size, without ppu.
        Font::GlyphQuad q = f->Glyph(g.codepoint, g.size * ppu, blur * ppu);
        if (!q.visible) continue;
        Rect quad{origin.x + q.quad.x * g.size, origin.y + q.quad.y * g.size, q.quad.width * g.size,
                  q.quad.height * g.size};
        // A tag's colour replaces the label's RGB but multiplies its alpha: 0.5 in a label at 0.5
        // draws at 0.25.
        Color c = g.hasColor ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a} : color;
        mb.Quad(quad, q.uvMin, q.uvMax, c, atlas);
    }
}

}  // namespace up
