// Rich-text parsing: icons, colour spans, sizes, nesting, and what is shown
// as typed (unknown or malformed tags) or dropped (closers with nothing open).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"

using namespace up;

namespace {

// A compact form of the runs: T(text) S(n) / for breaks; colour as #rrggbb
// after a run, size as @s for a base size of 40.
std::string Describe(const std::vector<RichTextRun>& runs) {
    std::string out;
    for (auto& r : runs) {
        if (!out.empty()) out += ' ';
        if (r.kind == RichTextRun::Kind::LineBreak) { out += "/"; continue; }
        if (r.kind == RichTextRun::Kind::Sprite) {
            out += "S(";
            out += std::to_string(r.sprite);
        } else {
            out += "T(";
            out += r.text;
        }
        out += ')';
        if (r.hasColor) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(r.color.r * 255 + .5f), int(r.color.g * 255 + .5f),
                          int(r.color.b * 255 + .5f));
            out += buf;
        }
        float s = r.SizeFor(40);
        if (s != 40) {
            out += '@';
            out += std::to_string(int(s));
        }
    }
    return out;
}

TEST(RichText, ParseTable) {
    struct Case { const char* in; const char* want; };
    const Case cases[] = {
        {"plain", "T(plain)"},
        {"", ""},
        // icons
        {"<sprite=0> +100", "S(0) T( +100)"},
        {"Get 300 <sprite=0>", "T(Get 300 ) S(0)"},
        {"<sprite=12>", "S(12)"},
        {"<sprite=\"1\">", "S(1)"},
        // colour spans and their closers
        {"YOU FOUND A <#FF8800>MAGNET</color> POWERUP", "T(YOU FOUND A ) T(MAGNET)#ff8800 T( POWERUP)"},
        {"<color=#00FF00>go</color>", "T(go)#00ff00"},
        {"<color=\"#0000ff\">q</color>", "T(q)#0000ff"},
        {"<color=red>r</color>", "T(r)#ff0000"},
        {"<#FF000080>half</color>", "T(half)#ff0000"},
        // sizes: relative, absolute, percent; nesting restores the outer one
        {"a<size=+15>b</size>c", "T(a) T(b)@55 T(c)"},
        {"<size=-10>s</size>", "T(s)@30"},
        {"<size=20>x</size>", "T(x)@20"},
        {"<size=150%>x</size>", "T(x)@60"},
        {"<size=+10><size=+5>x</size>y</size>z", "T(x)@55 T(y)@50 T(z)"},
        // the shape the powerup card uses: colour and size nested
        {"A <#1E90FF><size=+15>Magnet</size></color> B", "T(A ) T(Magnet)#1e90ff@55 T( B)"},
        {"<#111111>a<#222222>b</color>c</color>d", "T(a)#111111 T(b)#222222 T(c)#111111 T(d)"},
        // line breaks
        {"one\ntwo", "T(one) / T(two)"},
        {"one<br>two", "T(one) / T(two)"},
        {"Coin Magnet \\n 2X Coins", "T(Coin Magnet ) / T( 2X Coins)"},
        {"a\r\nb", "T(a) / T(b)"},
        // ignored style tags
        {"<b>bold</b>", "T(bold)"},
        // unknown and malformed tags are text
        {"<wave>hi</wave>", "T(<wave>hi</wave>)"},
        {"<sprite=x>", "T(<sprite=x>)"},
        {"<#GGHHII>x", "T(<#GGHHII>x)"},
        {"<size=big>x", "T(<size=big>x)"},
        {"a < b > c", "T(a < b > c)"},
        {"3 < 4", "T(3 < 4)"},
        {"<<#FF0000>x", "T(<) T(x)#ff0000"},
        // closers with nothing open are dropped
        {"x</color>y</size>z", "T(xyz)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(RichText::Parse(c.in)), c.want) << "input: " << c.in;
}

TEST(RichText, RichTextOffShowsTagsButKeepsLineBreaks) {
    EXPECT_EQ(Describe(RichText::Parse("<sprite=0> a\nb", false)), "T(<sprite=0> a) / T(b)");
}

TEST(RichText, PlainTextDropsTagsAndIcons) {
    EXPECT_EQ(RichText::PlainText(RichText::Parse("<sprite=0> +<#FFFFFF>5</color><br>ok")), " +5\nok");
}

}  // namespace
