/*
 * Keeps track of which content store is current and supplies the file stamps, hashes and slot
 * numbers that the templates in the header build on.
 */
#include "platform/content/ContentStore.h"

#include <filesystem>

namespace up {

namespace {

ContentStore& DefaultStore() {
    static ContentStore s;
    return s;
}

ContentStore*& CurrentSlot() {
    static ContentStore* current = nullptr;
    return current;
}

}  // namespace

ContentStore::~ContentStore() {
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

ContentStore& ContentStore::Current() {
    ContentStore* s = CurrentSlot();
    return s ? *s : DefaultStore();
}

ContentStore* ContentStore::MakeCurrent(ContentStore* store) {
    ContentStore* was = &Current();
    // A null slot stands for the default store, so naming that store explicitly is stored as null
    // too.
    CurrentSlot() = store == &DefaultStore() ? nullptr : store;
    return was;
}

ContentStore::FileStamp ContentStore::StampOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    FileStamp s;
    s.size = fs::file_size(path, ec);
    if (ec) return {};
    auto t = fs::last_write_time(path, ec);
    if (ec) return {};
    s.modified = std::int64_t(t.time_since_epoch().count());
    return s;
}

std::uint64_t ContentStore::HashOf(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (char c : bytes) h = (h ^ std::uint8_t(c)) * 1099511628211ull;
    // Zero is reserved for "no bytes at hand" in FileAsset, so a hash of 0 becomes 1.
    return h ? h : 1;
}

// Numbers are shared by all stores, so a type has the same slot index in a store and its
// predecessor.
size_t ContentStore::NextSlotId() {
    static size_t next = 0;
    return next++;
}

}  // namespace up
