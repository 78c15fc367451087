// Logging and the two error tiers: UPSHIFT_ASSERT for programmer errors,
// Log::Error (once, then a safe value) for bad data or a failed service.
#pragma once

#include <string>
#include <string_view>

namespace up::Log {

void Info(std::string_view msg);
void Warn(std::string_view msg);
void Error(std::string_view msg);
// Logs `msg` only the first time this key is seen in the process.
void ErrorOnce(std::string_view key, std::string_view msg);
// Silences Info (headless runs keep standard output for reports).
void SetQuiet(bool quiet);
// While held, Info lines (from any thread) wait instead of printing: start-up
// holds them until its content is known good, so that a refused start says
// only why. ReleaseInfo prints what waited, in order, or drops it, and ends
// the hold. Warnings and errors never wait.
void HoldInfo();
void ReleaseInfo(bool print);

[[noreturn]] void AssertFailed(const char* cond, const char* msg, const char* file, int line);

}  // namespace up::Log

#define UPSHIFT_ASSERT(cond, msg) \
    do { if (!(cond)) ::up::Log::AssertFailed(#cond, msg, __FILE__, __LINE__); } while (0)
