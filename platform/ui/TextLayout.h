// TextLayout: places the runs of a rich-text label in its rectangle: line
// breaking at spaces (a word longer than the line is split), alignment,
// vertical overflow and best fit. Works in the label's local units (the
// rect's lower-left corner is the origin) and em-based font metrics, so the
// result does not depend on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Types.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RichText.h"

namespace up {

class Font;

UPSHIFT_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
             LowerCenter, LowerRight)
UPSHIFT_ENUM(HorizontalWrapMode, Wrap, Overflow)
UPSHIFT_ENUM(VerticalWrapMode, Truncate, Overflow)

struct TextLayoutSettings {
    float fontSize = 40;                       // interface units per em
    TextAnchor alignment = TextAnchor::MiddleCenter;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;                     // multiplier of the font's line height
    bool bestFit = false;                      // shrink (or grow) the size to the largest that fits
    float minSize = 10, maxSize = 80;          // best-fit range, font-size units
    Vector2 extents{100, 100};                 // the rect's size, local units
    std::vector<float> spriteAspects;          // width / height of each icon of the label
    bool operator==(const TextLayoutSettings&) const = default;
};

struct LaidGlyph {
    uint32_t codepoint = 0;  // 0 for an icon
    int sprite = -1;         // icon index, or -1 for a character
    Vector2 pen;             // glyph origin on the baseline; icons: lower-left corner
    Vector2 iconSize{0, 0};  // icons only
    float size = 0;          // font size of this glyph, local units per em
    bool hasColor = false;
    Color color;
    int line = 0;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;  // visible characters and icons; spaces omitted
    std::vector<float> lineWidths;  // without trailing spaces
    Vector2 preferredSize{0, 0};    // widest line, height of all lines
    float fontSize = 0;             // the base size used (best fit may change it)
    bool fits = true;               // every line fits the rect's height
};

class TextLayout {
public:
    static TextLayoutResult Layout(Font& font, const std::vector<RichTextRun>& runs, const TextLayoutSettings& s);
    // Width of one line of text at `fontSize` (no wrapping): for measuring.
    static float MeasureLine(Font& font, const std::vector<RichTextRun>& runs, float fontSize,
                             const std::vector<float>& spriteAspects = {});

private:
    static TextLayoutResult LayoutAt(Font& font, const std::vector<RichTextRun>& runs, const TextLayoutSettings& s,
                                     float fontSize);
};

}  // namespace up
