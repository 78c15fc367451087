/*
 * Turns the runs of a label into positioned glyphs in three steps. Flatten first makes one flat
 * list of characters, spaces, icons and breaks with their advances. LayoutAt then fills lines
 * greedily from that list and places each line by alignment and overflow mode. Layout calls
 * LayoutAt once, or several times in a binary search when best fit is on, and MeasureLine calls it
 * with a huge rectangle to get widths. There is no shared state, so a result depends on nothing
 * but the arguments and the font.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace up {

namespace {

constexpr float kIconHeight = 1.1f;   // icon height in em of its size
constexpr float kIconCentre = 0.36f;  // icon centre above the baseline, em: the middle of capitals
constexpr float kIconGap = 0.08f;     // extra advance after an icon, em

// Decodes one UTF-8 sequence at s[i], advancing i; bad bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& s, size_t& i) {
    // i must be below s.size() on entry. Example: the bytes C3 A9 give extra = 1, 0xC3 & 0x1F = 3,
    // then 3 << 6 | 0x29 = 0xE9.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call decodes it afresh and a truncated
        // sequence does not swallow the character after it.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

struct Item {
    enum Kind { Char, Space, Icon, Break } kind = Char;
    uint32_t cp = 0;
    int sprite = -1;
    float size = 0;
    float advance = 0;  // local units, kerning with the previous character included
    Vector2 iconSize{0, 0};
    bool hasColor = false;
    Color color;
};

// Resolves sizes, advances and kerning once, so the line breaker works on plain numbers. prev
// carries over from one text run to the next, which keeps kerning across a tag boundary; breaks
// and icons reset it to 0.
std::vector<Item> Flatten(Font& font, const std::vector<RichTextRun>& runs, float base,
                          const std::vector<float>& aspects) {
    std::vector<Item> items;
    uint32_t prev = 0;
    for (const RichTextRun& r : runs) {
        float size = r.SizeFor(base);
        Item it;
        it.size = size;
        it.hasColor = r.hasColor;
        it.color = r.color;
        if (r.kind == RichTextRun::Kind::LineBreak) {
            it.kind = Item::Break;
            items.push_back(it);
            prev = 0;
        } else if (r.kind == RichTextRun::Kind::Sprite) {
            // A sprite index without a known aspect is laid out as a square. With size 40 and
            // aspect 2 the icon is 88 by 44 and advances 91.2.
            float aspect = (r.sprite >= 0 && size_t(r.sprite) < aspects.size()) ? aspects[size_t(r.sprite)] : 1.0f;
            it.kind = Item::Icon;
            it.sprite = r.sprite;
            it.iconSize = {kIconHeight * size * aspect, kIconHeight * size};
            it.advance = it.iconSize.x + kIconGap * size;
            items.push_back(it);
            prev = 0;
        } else {
            for (size_t i = 0; i < r.text.size();) {
                uint32_t cp = NextCodepoint(r.text, i);
                if (cp == '\t') cp = ' ';
                it.kind = (cp == ' ' || cp == 0xA0) ? Item::Space : Item::Char;
                it.cp = cp;
                it.advance = (font.Advance(cp) + (prev ? font.Kerning(prev, cp) : 0.0f)) * size;
                items.push_back(it);
                prev = cp;
            }
        }
    }
    return items;
}

// An index into the item list and the item's x from the start of its line, before alignment shifts
// the line.
struct Placed {
    size_t item;
    float x;
};
struct Line {
    std::vector<Placed> placed;
    float width = 0;    // to the end of the last non-space item
    float maxSize = 0;
};

}  // namespace

TextLayoutResult TextLayout::LayoutAt(Font& font, const std::vector<RichTextRun>& runs, const TextLayoutSettings& s,
                                      float base) {
    TextLayoutResult out;
    out.fontSize = base;
    std::vector<Item> items = Flatten(font, runs, base, s.spriteAspects);
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    // The small tolerance keeps a line that exactly fills the rectangle from wrapping through
    // float rounding.
    const float maxW = std::max(0.0f, s.extents.x) + 1e-3f;
    bool splitWord = false;

    // Starting with one line keeps front() and back() valid for empty text, which therefore still
    // gets the height of one line.
    std::vector<Line> lines(1);
    float pen = 0;  // x of the next item on the current line
    auto newLine = [&] {
        lines.emplace_back();
        pen = 0;
    };
    // Spaces move the pen but not the line's width, so trailing spaces do not push centred or
    // right-aligned text aside.
    auto place = [&](size_t idx) {
        Line& l = lines.back();
        l.placed.push_back({idx, pen});
        pen += items[idx].advance;
        if (items[idx].kind != Item::Space) l.width = pen;
        l.maxSize = std::max(l.maxSize, items[idx].size);
    };

    size_t i = 0;
    bool afterWrap = false;  // spaces at a wrap point are dropped
    while (i < items.size()) {
        const Item& it = items[i];
        if (it.kind == Item::Break) {
            // An empty line takes its height from the break's own size; for a line with items the
            // 0 changes nothing.
            lines.back().maxSize = std::max(lines.back().maxSize, lines.back().placed.empty() ? it.size : 0.0f);
            newLine();
            // Spaces after an explicit break are kept as indentation, unlike those at a wrap
            // point.
            afterWrap = false;
            ++i;
            continue;
        }
        if (it.kind == Item::Space) {
            if (!afterWrap) place(i);
            ++i;
            continue;
        }
        // A word: characters and icons up to the next space or break.
        size_t end = i;
        float wordW = 0;
        while (end < items.size() && (items[end].kind == Item::Char || items[end].kind == Item::Icon))
            wordW += items[end++].advance;
        // Leading spaces leave width at 0, so a long word after an indent is not sent to a new
        // line on their account.
        bool lineHasWord = lines.back().width > 0;
        if (wrap && lineHasWord && pen + wordW > maxW) {
            newLine();
            // Kerning belonged to the previous character on the old line.
        }
        afterWrap = false;
        for (size_t k = i; k < end; ++k) {
            // Splits a word too long for a line before the item that would cross the edge. In a
            // width of 100, letters of 30 break before the fourth (90 + 30). The checks on width
            // and pen let an oversized single letter stay where it is instead of producing empty
            // lines.
            if (wrap && lines.back().width > 0 && pen + items[k].advance > maxW && pen > 0) {
                bool startOfWord = k == i;
                if (!startOfWord) splitWord = true;
                newLine();
            }
            place(k);
        }
        i = end;
        // Spaces after a word that ends a wrapped line must not start the next one.
        size_t j = i;
        float spaces = 0;
        while (j < items.size() && items[j].kind == Item::Space) spaces += items[j++].advance;
        // Looks ahead past the spaces to the next word. With a width of 100, pen 60, a space of 10
        // and a word of 40, the sum 110 wraps here and the space is dropped. Spaces before a break
        // or the end of the text cause no wrap.
        if (wrap && j < items.size() && items[j].kind != Item::Break) {
            float nextW = 0;
            for (size_t k = j; k < items.size() && (items[k].kind == Item::Char || items[k].kind == Item::Icon); ++k)
                nextW += items[k].advance;
            if (pen + spaces + nextW > maxW && lines.back().width > 0) {
                newLine();
                afterWrap = true;
            }
        }
    }

    // Vertical metrics of each line.
    const float asc = font.ascender(), desc = font.descender(), lh = font.lineHeight() * s.lineSpacing;
    for (Line& l : lines)
        if (l.maxSize <= 0) l.maxSize = base;
    // Ascent of the first line, descent of the last (desc is negative) and one line step for each
    // line after the first. With asc 0.8, desc -0.2, lh 1.2 and two lines of size 40 this is 32 +
    // 8 + 48 = 88.
    float height = asc * lines.front().maxSize - desc * lines.back().maxSize;
    for (size_t k = 1; k < lines.size(); ++k) height += lh * lines[k].maxSize;
    float widest = 0;
    for (Line& l : lines) widest = std::max(widest, l.width);
    out.preferredSize = {widest, height};
    // A split word counts as not fitting, so best fit prefers a smaller size that keeps words
    // whole.
    out.fits = height <= s.extents.y + 1e-3f && !splitWord && (wrap || widest <= maxW);

    // Relies on the declaration order of TextAnchor: LowerCenter is 7, which gives column 1 and
    // row 2.
    int col = int(s.alignment) % 3, row = int(s.alignment) / 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    // y grows upwards. A block 88 high in a rectangle of 100 starts at 94 when centred, leaving 6
    // above and below.
    float top = row == 0 ? s.extents.y : row == 1 ? (s.extents.y + height) * 0.5f : height;
    float baseline = top - asc * lines.front().maxSize;
    const bool truncate = s.verticalOverflow == VerticalWrapMode::Truncate;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        if (li > 0) baseline -= lh * l.maxSize;
        out.lineWidths.push_back(l.width);
        if (truncate) {
            float lineTop = baseline + asc * l.maxSize, lineBottom = baseline + desc * l.maxSize;
            // A line that sticks out at the top or bottom is dropped whole, not cut through. Its
            // width has already been recorded, so lineWidths still covers it.
            if (lineBottom < -1e-3f || lineTop > s.extents.y + 1e-3f) continue;
        }
        float x0 = col == 0 ? 0.0f : col == 1 ? (s.extents.x - l.width) * 0.5f : s.extents.x - l.width;
        for (const Placed& p : l.placed) {
            const Item& it = items[p.item];
            if (it.kind == Item::Space) continue;
            LaidGlyph g;
            g.size = it.size;
            g.hasColor = it.hasColor;
            g.color = it.color;
            g.line = int(li);
            if (it.kind == Item::Icon) {
                g.sprite = it.sprite;
                g.iconSize = it.iconSize;
                // Centres the icon on kIconCentre: at size 40 the centre is 14.4 above the
                // baseline and the icon is 44 high, so its bottom is at -7.6.
                g.pen = {x0 + p.x, baseline + kIconCentre * it.size - it.iconSize.y * 0.5f};
            } else {
                g.codepoint = it.cp;
                // Kerning was added to this character's advance; its own origin starts after it.
                float kern = it.advance - font.Advance(it.cp) * it.size;
                g.pen = {x0 + p.x + kern, baseline};
            }
            out.glyphs.push_back(g);
        }
    }
    return out;
}

TextLayoutResult TextLayout::Layout(Font& font, const std::vector<RichTextRun>& runs, const TextLayoutSettings& s) {
    if (!s.bestFit) return LayoutAt(font, runs, s, s.fontSize);
    // Largest whole size in [minSize, maxSize] that fits; sizes fit monotonically.
    int lo = int(std::ceil(std::max(1.0f, s.minSize))), hi = int(std::floor(std::max(s.minSize, s.maxSize)));
    // A range that contains no whole size is reduced to the single size lo.
    if (hi < lo) hi = lo;
    TextLayoutResult best = LayoutAt(font, runs, s, float(lo));
    // When even the smallest size does not fit, that layout is returned as it is, with fits false.
    if (!best.fits) return best;
    while (lo < hi) {
        // Rounding up is needed for the loop to end: with hi = lo + 1, rounding down would give
        // mid = lo again. best holds the layout for lo throughout. From 10..80 the first try is
        // 45, and the next range is 45..80 or 10..44.
        int mid = (lo + hi + 1) / 2;
        TextLayoutResult r = LayoutAt(font, runs, s, float(mid));
        if (r.fits) {
            lo = mid;
            best = std::move(r);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// Explicit breaks still start new lines, so the result is the width of the widest one. Just the
// widths are usable here, as the glyphs are centred in the huge rectangle.
float TextLayout::MeasureLine(Font& font, const std::vector<RichTextRun>& runs, float fontSize,
                              const std::vector<float>& aspects) {
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.spriteAspects = aspects;
    s.extents = {1e9f, 1e9f};
    TextLayoutResult r = LayoutAt(font, runs, s, fontSize);
    float w = 0;
    for (float lw : r.lineWidths) w = std::max(w, lw);
    return w;
}

}  // namespace up
