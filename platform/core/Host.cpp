#include "platform/core/Host.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace up {

bool HostHasDevices(std::string& why) {
#ifdef __EMSCRIPTEN__
    // SDL's drivers read the page's screen, canvas, navigator and audio context.
    if (!EM_ASM_INT({ return typeof document !== 'undefined' && typeof navigator !== 'undefined'; })) {
        why = "no web page around the program (WebAssembly outside a browser)";
        return false;
    }
#endif
    (void)why;
    return true;
}

}  // namespace up
