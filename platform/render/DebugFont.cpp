/*
 * Draws short texts as filled rectangles, one per lit font pixel, looked up in a constant glyph
 * table. Draw steps through the text and calls Rect, which appends four vertices and six indices
 * to the caller's list and extends the last draw command where it can, so a run of text adds few
 * commands.
 */
#include "platform/render/DebugFont.h"

#include <cctype>
#include <cstdint>

namespace up {

namespace {

// Rows top to bottom, 5 bits each (bit 4 = leftmost column).
struct Glyph {
    char c;
    uint8_t rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},   {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {30, 1, 1, 14, 1, 1, 30}},     {'4', {2, 6, 10, 18, 31, 2, 2}},  {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},    {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
    {'F', {31, 16, 16, 30, 16, 16, 16}}, {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},   {'K', {17, 18, 20, 24, 20, 18, 17}},
    {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}},
    {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}}, {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}}, {'W', {17, 17, 17, 21, 21, 21, 10}},
    {'X', {17, 17, 10, 4, 10, 17, 17}},  {'Y', {17, 17, 10, 4, 4, 4, 4}},  {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'.', {0, 0, 0, 0, 0, 12, 12}},      {':', {0, 12, 12, 0, 12, 12, 0}}, {'/', {1, 1, 2, 4, 8, 16, 16}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'%', {24, 25, 2, 4, 8, 19, 3}},  {'(', {2, 4, 8, 8, 8, 4, 2}},
    {')', {8, 4, 2, 2, 2, 4, 8}},        {'=', {0, 0, 31, 0, 31, 0, 0}},   {'+', {0, 4, 4, 31, 4, 4, 0}},
};

// A linear scan; null when the character has no glyph, as for a space. The cast matters because
// toupper is undefined for negative char values, which bytes above 127 can be.
const Glyph* Find(char c) {
    c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

void DebugFont::Rect(UIDrawList& out, float x, float y, float w, float h, const Color& color) {
    uint32_t base = uint32_t(out.vertices.size());
    out.vertices.push_back({{x, y}, {0, 0}, color});
    out.vertices.push_back({{x, y + h}, {0, 1}, color});
    out.vertices.push_back({{x + w, y + h}, {1, 1}, color});
    out.vertices.push_back({{x + w, y}, {1, 0}, color});
    uint32_t first = uint32_t(out.indices.size());
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Joins the previous command only if it has no texture or scissor and its indices end where
    // these begin: offset 12 with count 6 ends at 18, so a quad starting at 18 raises the count to
    // 12. Otherwise the quad would take on a foreign texture or clip.
    if (!out.commands.empty() && out.commands.back().texture == nullptr && !out.commands.back().hasScissor &&
        out.commands.back().indexOffset + out.commands.back().indexCount == first) {
        out.commands.back().indexCount += 6;
    } else {
        UIDrawCommand cmd;
        cmd.indexOffset = first;
        cmd.indexCount = 6;
        out.commands.push_back(cmd);
    }
}

// Characters advance 6 font pixels, 5 for the glyph and 1 of gap, and the last gap is dropped: 3
// characters at scale 2 give 34.
float DebugFont::Width(std::string_view text, float scale) { return float(text.size()) * 6 * scale - scale; }

// Rows go down from y: at y 100 and scale 2 the first row fills 98 to 100 and the seventh 86 to
// 88.
void DebugFont::Draw(UIDrawList& out, std::string_view text, float x, float y, float scale, const Color& color) {
    float cx = x;
    for (char ch : text) {
        if (const Glyph* g = Find(ch))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (16 >> col))
                        Rect(out, cx + float(col) * scale, y - float(row + 1) * scale, scale, scale, color);
        // Advances even without a glyph, which keeps the text in step with Width.
        cx += 6 * scale;
    }
}

}  // namespace up
