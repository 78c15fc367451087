/*
 * Writes each message as a line on standard error, prefixed for warnings and errors; the quiet
 * flag affects Info alone.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <set>

namespace up::Log {

namespace {
bool g_quiet = false;
}

void SetQuiet(bool quiet) { g_quiet = quiet; }

void Info(std::string_view msg) {
    // A string_view need not be null-terminated, so its length is passed as the precision.
    if (!g_quiet) std::fprintf(stderr, "%.*s\n", int(msg.size()), msg.data());
}

void Warn(std::string_view msg) { std::fprintf(stderr, "warning: %.*s\n", int(msg.size()), msg.data()); }

void Error(std::string_view msg) { std::fprintf(stderr, "error: %.*s\n", int(msg.size()), msg.data()); }

void ErrorOnce(std::string_view key, std::string_view msg) {
    static std::set<std::string, std::less<>> seen;
    // The key alone decides: a repeat with a different message prints nothing.
    if (seen.insert(std::string(key)).second) Error(msg);
}

void AssertFailed(const char* cond, const char* msg, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", msg, cond, file, line);
    std::abort();
}

}  // namespace up::Log
