/*
 * Writes log lines to standard error. Info passes two gates, the quiet flag and then the hold
 * queue, while warnings and errors print directly. g_heldLock guards the queue and its flag.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace up::Log {

namespace {
bool g_quiet = false;
std::mutex g_heldLock;
bool g_holding = false;
std::vector<std::string> g_held;
}  // namespace

void SetQuiet(bool quiet) { g_quiet = quiet; }

void Info(std::string_view msg) {
    // Quiet is tested before the hold, so a line dropped here is not queued for a later
    // ReleaseInfo.
    if (g_quiet) return;
    std::lock_guard<std::mutex> hold(g_heldLock);
    if (g_holding) g_held.emplace_back(msg);
    else std::fprintf(stderr, "%.*s\n", int(msg.size()), msg.data());
}

void HoldInfo() {
    std::lock_guard<std::mutex> hold(g_heldLock);
    g_holding = true;
}

void ReleaseInfo(bool print) {
    // Printing under the lock keeps another thread's Info line from landing among the held ones.
    std::lock_guard<std::mutex> hold(g_heldLock);
    if (print)
        for (const std::string& line : g_held) std::fprintf(stderr, "%s\n", line.c_str());
    g_held.clear();
    g_holding = false;
}

void Warn(std::string_view msg) { std::fprintf(stderr, "warning: %.*s\n", int(msg.size()), msg.data()); }

void Error(std::string_view msg) { std::fprintf(stderr, "error: %.*s\n", int(msg.size()), msg.data()); }

void ErrorOnce(std::string_view key, std::string_view msg) {
    // Start-up loads content beside the main thread: either may be first to say a thing.
    static std::mutex lock;
    static std::set<std::string, std::less<>> seen;
    bool first = false;
    {
        std::lock_guard<std::mutex> hold(lock);
        // insert reports true only for a new key, so of two threads racing with the same key just
        // one prints.
        first = seen.insert(std::string(key)).second;
    }
    if (first) Error(msg);
}

void AssertFailed(const char* cond, const char* msg, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", msg, cond, file, line);
    std::abort();
}

}  // namespace up::Log
