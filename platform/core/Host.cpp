#include "platform/core/Host.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <sched.h>
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <thread>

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

int HostUsableCores() {
#ifdef __EMSCRIPTEN__
    return 1;
#else
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
#endif
}

void HostTuneAllocator() {
#if defined(__GLIBC__)
    // 1 MB: images, decoded music and the GL driver's texture storage; a
    // lower bound (glibc starts at 128 KB) also sends start-up's many
    // mid-sized buffers to fresh pages, ~5 ms more to the first frame here.
    constexpr int kBigBlock = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kBigBlock);
    mallopt(M_TRIM_THRESHOLD, kBigBlock);
    mallopt(M_ARENA_MAX, 2);
#endif
}

void HostReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace up
