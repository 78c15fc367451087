// Text: a label in its RectTransform, with rich-text tags (see RichText.h)
// and inline icons from its own sprite list ("<sprite=0>" draws sprites[0]).
// The layout is cached and redone only when the text, a setting or the
// rect's size changes.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLayout.h"

namespace up {

class Text : public Graphic {
public:
    static void Reflect(Reflector<Text>& r);

    std::string text;
    FontPtr font;                       // "font:Name"; none = the default font
    float fontSize = 40;                // default 40; interface units per em
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;               // default true; false shows tags as typed
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;              // default 1; multiplier of the font's line height
    bool bestFit = false;               // default false; true: the largest size in minSize..maxSize that fits
    float minSize = 10;                 // default 10; best-fit lower bound
    float maxSize = 80;                 // default 80; best-fit upper bound
    std::vector<SpritePtr> sprites;     // icon set of <sprite=N>

    // The current layout (recomputed first when stale); empty without a font.
    const TextLayoutResult& layout();
    // Size the text needs without wrapping limits of its rect (one line per paragraph).
    float preferredWidth();
    float preferredHeight();
    // The font used: `font`, else the default.
    Font* resolvedFont();

    void Populate(UIMeshBuilder& mb, const RectTransform& rt) override;
    // One blurred copy of each glyph; inline icons as one plain copy.
    bool PopulateSoftShadow(UIMeshBuilder& mb, const RectTransform& rt, float blur) override;
    // One stamped glyph (Font::Stamp) for each glyph's copies; inline icons
    // as their plain copies. Only where every glyph is drawn at full alpha:
    // the stamp holds the copies' overlap for that alpha alone.
    bool PopulateStampedShadows(UIMeshBuilder& mb, const RectTransform& rt, const Vector2* offsets, int count,
                                float alpha) override;

private:
    // The glyphs' quads, blurred by `blur` local units when > 0.
    void Glyphs(UIMeshBuilder& mb, const RectTransform& rt, float blur);
    // What the last layout was made from: a change of any of it lays out again.
    struct Key {
        const Font* font = nullptr;
        bool richText = false;
        TextLayoutSettings settings;
        bool operator==(const Key&) const = default;
    };
    Key MakeKey();
    Key key_;
    bool laidOut_ = false;
    std::vector<RichTextRun> runs_;
    std::string parsedText_;
    bool parsedRich_ = true;
    bool parsed_ = false;
    TextLayoutResult layout_;
    FontPtr defaultFont_;
};

}  // namespace up
