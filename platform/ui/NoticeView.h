// A short message over everything at the top of the safe area, e.g. what a
// content reload did: a plain description, drawn by UISystem.
#pragma once

#include <string>

namespace up {

struct NoticeView {
    std::string title;   // first line, e.g. "Content not reloaded"; empty = no notice
    std::string text;    // detail under it (wrapped to the width); may be empty
    bool error = false;  // red accent and title, else green
};

}  // namespace up
