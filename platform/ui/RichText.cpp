/*
 * Turns label markup into a flat list of runs. RichText::Parse hands the string to a fresh Parser,
 * whose Run walks it byte by byte: a '<' that opens a well-formed tag goes to Tag, which changes
 * the current style or adds an icon or break, while ordinary bytes go to Char, which extends the
 * last run or starts a new one. Colour and size have separate stacks, so their spans may overlap
 * without being nested. Each run copies the style current when it is made, so later tags cannot
 * alter it.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/core/ColorUtil.h"

namespace up {

namespace {

struct Style {
    bool hasColor = false;
    Color color;
    float sizeScale = 1, sizeAdd = 0;
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Strips one pair of matching quotes. The length check matters for a lone quote character, whose
// front and back are the same byte.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

std::optional<float> Number(std::string_view s) {
    // Without this test an empty string would pass the end check below and count as 0, since
    // strtof would stop exactly at its end.
    if (s.empty()) return std::nullopt;
    std::string tmp(s);
    char* end = nullptr;
    float v = std::strtof(tmp.c_str(), &end);
    // The whole string must be consumed, so "12" is a number and "12abc" is not.
    if (end != tmp.c_str() + tmp.size()) return std::nullopt;
    return v;
}

std::optional<Color> NamedOrHexColor(std::string_view v) {
    v = Unquote(v);
    Color c;
    if (!v.empty() && v[0] == '#') {
        if (ParseHexColor(v, c)) return c;
        return std::nullopt;
    }
    std::string n = Lower(v);
    struct Named { const char* name; Color c; };
    static const Named names[] = {
        {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},       {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}},   {"purple", {0.63f, 0.13f, 0.94f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (auto& e : names)
        if (n == e.name) return e.c;
    return std::nullopt;
}

class Parser {
public:
    explicit Parser(bool rich) : rich_(rich) { styles_.push_back({}); }

    // Moves the runs out at the end, so a Parser serves for a single call.
    std::vector<RichTextRun> Run(std::string_view s) {
        size_t i = 0;
        while (i < s.size()) {
            char c = s[i];
            if (c == '\n') { Break(); ++i; continue; }
            // Dropping '\r' makes a "\r\n" pair count as one line break.
            if (c == '\r') { ++i; continue; }
            if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n') { Break(); i += 2; continue; }
            if (c == '<' && rich_) {
                size_t close = s.find('>', i + 1);
                size_t nextOpen = s.find('<', i + 1);
                // The '>' must come before the next '<'. In "a < b <br>" the first '<' is
                // therefore kept as text, and the scan still finds the tag after it.
                if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
                    Tag(s.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            Char(c);
            ++i;
        }
        return std::move(runs_);
    }

private:
    // Applies a known tag and returns true; false leaves it to be shown as text.
    bool Tag(std::string_view body) {
        std::string lower = Lower(body);
        // t is a view into lower, which has the same length as body, so an offset found in t also
        // fits body.
        std::string_view t = lower;
        if (t == "b" || t == "/b" || t == "i" || t == "/i" || t == "u" || t == "/u") return true;
        if (t == "br" || t == "br/" || t == "br /") { Break(); return true; }
        if (t == "/color") {
            PopColor();
            return true;
        }
        if (t == "/size") {
            PopSize();
            return true;
        }
        if (!t.empty() && t[0] == '#') {
            Color c;
            if (!ParseHexColor(body, c)) return false;
            PushColor(c);
            return true;
        }
        if (t.rfind("color=", 0) == 0) {
            auto c = NamedOrHexColor(body.substr(6));
            if (!c) return false;
            PushColor(*c);
            return true;
        }
        if (t.rfind("size=", 0) == 0) return Size(Unquote(t.substr(5)));
        if (t.rfind("sprite=", 0) == 0 || t.rfind("sprite index=", 0) == 0) {
            std::string_view v = Unquote(t.substr(t.find('=') + 1));
            // from_chars must reach the end of the value, so "3x", an empty value and a number too
            // large for int are refused and the tag shows as text.
            int n = -1;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size() || n < 0) return false;
            RichTextRun r = Styled(RichTextRun::Kind::Sprite);
            r.sprite = n;
            runs_.push_back(r);
            return true;
        }
        return false;
    }

    // Works on a copy of the style and stores it once the value has parsed, so a refused tag
    // leaves both the style and the stack as they were.
    bool Size(std::string_view v) {
        if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
        Style s = styles_.back();
        if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
            auto n = Number(v.substr(1));
            if (!n) return false;
            s.sizeAdd += v[0] == '+' ? *n : -*n;
        } else if (!v.empty() && v.back() == '%') {
            auto n = Number(v.substr(0, v.size() - 1));
            if (!n || *n < 0) return false;
            // Percent scales both parts of the enclosing size. Inside <size=+4> a label of size 40
            // gives 44; <size=50%> then makes scale 0.5 and add 2, which is 22.
            s.sizeScale *= *n / 100.0f;
            s.sizeAdd *= *n / 100.0f;
        } else {
            auto n = Number(v);
            if (!n || *n <= 0) return false;
            // A zero scale cancels the label's font size, leaving the absolute value alone.
            s.sizeScale = 0;
            s.sizeAdd = *n;
        }
        sizeStack_.push_back(styles_.back());
        styles_.back().sizeScale = s.sizeScale;
        styles_.back().sizeAdd = s.sizeAdd;
        return true;
    }

    void PushColor(Color c) {
        // The whole style is saved, but PopColor restores just the colour part and PopSize just
        // the size part. In <color=red><size=+4>a</color>b</size> the b loses the red and keeps
        // the larger size.
        colorStack_.push_back(styles_.back());
        styles_.back().hasColor = true;
        styles_.back().color = c;
    }
    void PopColor() {
        if (colorStack_.empty()) return;
        styles_.back().hasColor = colorStack_.back().hasColor;
        styles_.back().color = colorStack_.back().color;
        colorStack_.pop_back();
    }
    void PopSize() {
        if (sizeStack_.empty()) return;
        styles_.back().sizeScale = sizeStack_.back().sizeScale;
        styles_.back().sizeAdd = sizeStack_.back().sizeAdd;
        sizeStack_.pop_back();
    }

    RichTextRun Styled(RichTextRun::Kind kind) const {
        RichTextRun r;
        r.kind = kind;
        const Style& s = styles_.back();
        r.hasColor = s.hasColor;
        r.color = s.color;
        r.sizeScale = s.sizeScale;
        r.sizeAdd = s.sizeAdd;
        return r;
    }

    void Break() { runs_.push_back(Styled(RichTextRun::Kind::LineBreak)); }

    // Joins bytes of equal style, which also keeps the bytes of one UTF-8 character together.
    // Ignored tags leave no gap: "a<b>b</b>" becomes the single run "ab". The colour value is
    // compared just when hasColor is set, as it has no meaning otherwise.
    void Char(char c) {
        RichTextRun r = Styled(RichTextRun::Kind::Text);
        if (!runs_.empty()) {
            RichTextRun& last = runs_.back();
            if (last.kind == RichTextRun::Kind::Text && last.hasColor == r.hasColor &&
                (!r.hasColor || last.color == r.color) && last.sizeScale == r.sizeScale && last.sizeAdd == r.sizeAdd) {
                last.text.push_back(c);
                return;
            }
        }
        r.text.push_back(c);
        runs_.push_back(std::move(r));
    }

    bool rich_;
    std::vector<Style> styles_;       // one entry: the current style
    std::vector<Style> colorStack_;   // styles to return to at </color>
    std::vector<Style> sizeStack_;    // at </size>
    std::vector<RichTextRun> runs_;
};

}  // namespace

std::vector<RichTextRun> RichText::Parse(std::string_view text, bool richText) { return Parser(richText).Run(text); }

std::string RichText::PlainText(const std::vector<RichTextRun>& runs) {
    std::string out;
    for (auto& r : runs) {
        if (r.kind == RichTextRun::Kind::Text) out += r.text;
        else if (r.kind == RichTextRun::Kind::LineBreak) out += '\n';
    }
    return out;
}

}  // namespace up
