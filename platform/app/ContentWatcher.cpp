#include "platform/app/ContentWatcher.h"

#include <filesystem>
#include <string_view>

namespace up {

namespace {

namespace fs = std::filesystem;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    // splitmix64 finaliser over the running value: cheap, and every input bit reaches every output bit.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

std::uint64_t HashText(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : s) h = (h ^ std::uint8_t(c)) * 1099511628211ull;
    return h;
}

}  // namespace

void ContentWatcher::Watch(std::vector<std::string> folders) {
    folders_ = std::move(folders);
    MarkSeen();
}

void ContentWatcher::MarkSeen() {
    seen_ = Fingerprint();
    hasPending_ = false;
}

bool ContentWatcher::Poll(double now) {
    if (now - lastPoll_ < pollSeconds) return false;
    lastPoll_ = now;
    std::uint64_t f = Fingerprint();
    if (f == seen_) {
        hasPending_ = false;  // changed and changed back: nothing to do
        return false;
    }
    if (!hasPending_ || f != pending_) {
        pending_ = f;
        hasPending_ = true;
        pendingSince_ = now;
        return false;
    }
    if (now - pendingSince_ < settleSeconds) return false;
    seen_ = f;
    hasPending_ = false;
    return true;
}

// One number for every file's path, size and modification time. Entries are
// summed (after mixing each), so the order the folder lists them in does not matter.
std::uint64_t ContentWatcher::Fingerprint() {
    std::uint64_t sum = 0;
    size_t count = 0;
    for (const std::string& folder : folders_) {
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            const fs::directory_entry& e = *it;
            std::error_code fec;
            if (e.is_directory(fec)) {
                if (fs::exists(e.path() / "settings.json", fec)) it.disable_recursion_pending();
                continue;
            }
            if (!e.is_regular_file(fec)) continue;
            std::uintmax_t size = e.file_size(fec);
            auto time = e.last_write_time(fec);
            if (fec) continue;  // gone while we looked: the next look sees it settled
            std::uint64_t h = Mix(HashText(e.path().native()), size);
            sum += Mix(h, std::uint64_t(time.time_since_epoch().count()));
            ++count;
        }
    }
    files_ = count;
    return Mix(sum, count);
}

}  // namespace up
