// RichText: splits a label's text into runs of one style, inline icons and
// line breaks.
//
// Tags (case-insensitive names):
//   <sprite=N>                 icon N of the label's sprite list
//   <#RRGGBB> <#RRGGBBAA>      colour span, closed by </color>
//   <color=#RRGGBB> <color="#RRGGBB"> <color=red>   the same, with a few colour names
//   <size=+N> <size=-N>        size relative to the enclosing size, in font-size units
//   <size=N> <size=N%>         absolute size, or percent of the enclosing size; closed by </size>
//   <b> </b> <i> </i> <u> </u> accepted and ignored (the font is already bold)
//   <br>, a newline character, and the two characters \n   line breaks
// A tag that is not one of these (or malformed, e.g. <sprite=x>) is shown as
// plain text; a closer with nothing open is dropped. With rich text off only
// line breaks are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace up {

struct RichTextRun {
    enum class Kind { Text, Sprite, LineBreak };
    Kind kind = Kind::Text;
    std::string text;        // UTF-8; Text runs only
    int sprite = -1;         // Sprite runs: index into the label's sprite list
    bool hasColor = false;   // false: the label's own colour
    Color color;             // the span's colour when hasColor
    // Size as a function of the label's font size s: sizeScale * s + sizeAdd.
    float sizeScale = 1;
    float sizeAdd = 0;

    float SizeFor(float baseSize) const { return std::max(1.0f, sizeScale * baseSize + sizeAdd); }
};

class RichText {
public:
    static std::vector<RichTextRun> Parse(std::string_view text, bool richText = true);
    // The text without tags and icons (line breaks as '\n'): for logs and tests.
    static std::string PlainText(const std::vector<RichTextRun>& runs);
};

}  // namespace up
