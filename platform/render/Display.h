// Whether this process has a screen to open a window and a GL context on.
#pragma once

#include <string>

namespace up {

// False, with the reason in `why`, where no window can be asked for at all:
// a WebAssembly build running outside a web page (its test suites under node).
// Elsewhere true; opening the window may still fail and says why itself.
bool DisplayAvailable(std::string& why);

}  // namespace up
