// Everything loaded from one content folder: the folder and the folder it
// builds on, and one cache per asset type (templates, materials, meshes,
// sprites, clips, shaders ...). One store is current at a time; the asset
// caches and loaders read and fill the current one.
//
// A reload loads the folder into a fresh store while the running game keeps
// drawing from the old one, and only a whole, clean load is made current:
//     ContentStore fresh;  fresh.predecessor = &ContentStore::Current();
//     ContentStore* was = ContentStore::MakeCurrent(&fresh);
//     bool ok = ...load...;  ContentStore::MakeCurrent(was);
//     if (ok) { ...end the scene of the old store...; ContentStore::MakeCurrent(&fresh); }
// Loaders of costly assets made from one file (generated sprites, sound
// clips) take the predecessor's copy when that file is unchanged (Unchanged,
// Remember), so a reload pays only for what was edited: a file counts as
// unchanged when its size and modification time are as they were, or, when
// the loader has its bytes at hand, when they hash the same (a tool that
// rewrote every file, a checkout).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace up {

class ContentStore {
public:
    ContentStore() = default;
    ~ContentStore();  // the default store becomes current again if this one was
    ContentStore(const ContentStore&) = delete;
    ContentStore& operator=(const ContentStore&) = delete;

    // The current store; a process-wide default one until a store is made current.
    static ContentStore& Current();
    // Makes `store` current (null = the default store); returns the store that was.
    static ContentStore* MakeCurrent(ContentStore* store);

    std::string dir = "content";  // the content folder asset loaders read
    std::string base;             // its settings' "baseContent" folder; empty = none
    // The store this one replaces while a reload loads it; null otherwise.
    // Read only by Unchanged; cleared once the reload is over.
    const ContentStore* predecessor = nullptr;

    // This store's one T (an asset cache, a loader's table), made empty at first use.
    template <class T>
    T& Slot() {
        size_t id = SlotId<T>();
        if (id >= slots_.size()) slots_.resize(id + 1);
        if (!slots_[id]) slots_[id] = std::make_shared<T>();
        return *static_cast<T*>(slots_[id].get());
    }

    // The predecessor's asset made from the file at `path` when that file still
    // has the size and modification time it had then, or holds the same
    // `bytes` (the file as the loader just read it); null otherwise (no
    // predecessor, not remembered there, changed, gone). A hit is remembered here too.
    template <class A>
    std::shared_ptr<A> Unchanged(const std::string& path, std::optional<std::string_view> bytes = std::nullopt) {
        if (!predecessor) return nullptr;
        const FileAssets<A>* old = predecessor->FindSlot<FileAssets<A>>();
        if (!old) return nullptr;
        auto it = old->find(path);
        if (it == old->end() || !it->second.asset) return nullptr;
        FileAsset<A> kept = it->second;
        FileStamp now = StampOf(path);
        if (!(kept.stamp == now)) {
            if (!bytes || !kept.bytesHash || kept.bytesHash != HashOf(*bytes)) return nullptr;
            kept.stamp = now;
        }
        Slot<FileAssets<A>>()[path] = kept;
        return kept.asset;
    }
    // Notes that `asset` was made from the file at `path` as it is now (its
    // `bytes` as read, when the loader has them).
    template <class A>
    void Remember(const std::string& path, std::shared_ptr<A> asset, std::optional<std::string_view> bytes = std::nullopt) {
        Slot<FileAssets<A>>()[path] = {StampOf(path), bytes ? HashOf(*bytes) : 0, std::move(asset)};
    }

private:
    struct FileStamp {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;  // file clock ticks; 0 = not found
        bool operator==(const FileStamp&) const = default;
    };
    template <class A>
    struct FileAsset {
        FileStamp stamp;
        std::uint64_t bytesHash = 0;  // 0 = the bytes were not at hand
        std::shared_ptr<A> asset;
    };
    template <class A>
    using FileAssets = std::map<std::string, FileAsset<A>>;

    static FileStamp StampOf(const std::string& path);
    static std::uint64_t HashOf(std::string_view bytes);  // never 0
    static size_t NextSlotId();
    template <class T>
    static size_t SlotId() {
        static const size_t id = NextSlotId();
        return id;
    }
    template <class T>
    const T* FindSlot() const {
        size_t id = SlotId<T>();
        return id < slots_.size() ? static_cast<const T*>(slots_[id].get()) : nullptr;
    }

    std::vector<std::shared_ptr<void>> slots_;
};

}  // namespace up
