#include "platform/render/Display.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace up {

bool DisplayAvailable(std::string& why) {
#ifdef __EMSCRIPTEN__
    // SDL's video driver reads the page's screen and canvas; without a page it
    // would throw a JavaScript error out of the program instead of failing.
    if (!EM_ASM_INT({ return typeof document !== 'undefined'; })) {
        why = "no web page to draw in (WebAssembly outside a browser)";
        return false;
    }
#endif
    (void)why;
    return true;
}

}  // namespace up
