/*
 * Fills the table of SDL_mixer entry points once per process, by linking or by symbol lookup, and
 * hands out a pointer to it only when every entry was found.
 */
#include "platform/audio/MixerLibrary.h"

#include <mutex>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

namespace up {

namespace {

struct Loaded {
    MixerLibrary table;
    bool ok = false;
    std::string why;
};

Loaded LoadTable() {
    Loaded l;
#ifdef __EMSCRIPTEN__
#define UP_MIXER_TAKE(name) l.table.name = &Mix_##name;
    UP_MIXER_FUNCTIONS(UP_MIXER_TAKE)
#undef UP_MIXER_TAKE
    l.ok = true;
#else
    // SDL_mixer 2's name on every Linux; kept open for the rest of the run.
    const char* file = "libSDL2_mixer-2.0.so.0";
    // RTLD_NOW resolves the library's undefined functions here, so an unmet dependency fails the
    // load instead of a later call.
    void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        l.why = std::string("cannot load ") + file + ": " + (e ? e : "not found");
        return l;
    }
// For PlayChannel this looks up "Mix_PlayChannel"; decltype takes just the declared type, adding
// no link-time reference. The first missing name returns with ok still false.
#define UP_MIXER_FIND(name)                                                              \
    l.table.name = reinterpret_cast<decltype(&Mix_##name)>(dlsym(lib, "Mix_" #name));    \
    if (!l.table.name) {                                                                 \
        l.why = std::string(file) + " has no Mix_" #name;                                \
        return l;                                                                        \
    }
    UP_MIXER_FUNCTIONS(UP_MIXER_FIND)
#undef UP_MIXER_FIND
    l.ok = true;
#endif
    return l;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get(std::string& why) {
    static std::once_flag once;
    static Loaded loaded;
    // Concurrent first callers wait here; a failed load is kept too, never retried.
    std::call_once(once, [] { loaded = LoadTable(); });
    why = loaded.why;
    return loaded.ok ? &loaded.table : nullptr;
}

}  // namespace up
