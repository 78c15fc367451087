/*
 * Works out the default save path from the environment and the folder part of a given path, as
 * strings only: no folder is created here.
 */
#include "platform/storage/SaveLocation.h"

#include <filesystem>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace up {

namespace {

const char* NonEmptyEnv(const char* name) {
    // An empty variable counts as unset; an empty HOME would otherwise give the relative path
    // .local/share/upshift/save.db.
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

std::string DefaultSavePath() {
    namespace fs = std::filesystem;
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "upshift" / "save.db").string();
    const char* home = NonEmptyEnv("HOME");
    if (!home) {
        // pw_dir points into storage owned by the C library, so it is copied into a path before
        // any further password lookup.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) home = pw->pw_dir;
    }
    if (home) return (fs::path(home) / ".local" / "share" / "upshift" / "save.db").string();
    return (fs::path("upshift") / "save.db").string();
}

std::string SaveFolder(const std::string& savePath) {
    std::filesystem::path parent = std::filesystem::path(savePath).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace up
