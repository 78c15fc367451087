#include "platform/ui/SpriteImageCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/ui/SpriteGenerator.h"

namespace up {

namespace {

namespace fs = std::filesystem;

// File: magic, width, height (uint32), border (4 floats), corner radius
// (float), FNV-1a of the pixels (uint64), then width * height RGBA pixels.
constexpr char kMagic[8] = {'U', 'P', 'S', 'P', 'R', 'I', 'T', '2'};
constexpr size_t kHeader = sizeof kMagic + 2 * sizeof(uint32_t) + 5 * sizeof(float) + sizeof(uint64_t);
constexpr uint32_t kMaxSide = 8192;

uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::mutex g_lock;
std::string g_folder;  // <folder>/<build>, empty when off
std::string g_build;   // this executable's identity, hashed into every key

// The executable's size and modification time: a rebuilt program has another.
std::string BuildIdentity() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) return {};
    char id[64];
    std::snprintf(id, sizeof id, "%llx-%llx.%09ld", (unsigned long long)st.st_size, (unsigned long long)st.st_mtim.tv_sec,
                  (long)st.st_mtim.tv_nsec);
    return id;
#endif
}

// The entry's file for a description; empty when the cache is off.
std::string FileFor(const std::string& text) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_folder.empty()) return {};
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.sprite", (unsigned long long)Fnv(text.data(), text.size(), Fnv(g_build.data(), g_build.size())));
    return g_folder + "/" + name;
}

}  // namespace

void SpriteImageCache::SetFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_folder.clear();
    g_build = BuildIdentity();
    if (folder.empty() || g_build.empty()) return;
    const std::string build = [] {
        char h[20];
        std::snprintf(h, sizeof h, "%016llx", (unsigned long long)Fnv(g_build.data(), g_build.size()));
        return std::string(h);
    }();
    std::error_code ec;
    fs::create_directories(fs::path(folder) / build, ec);
    if (ec) return;
    // Other builds' images are never found again. Only folders named like
    // ours go, and only a day after their last write: another build (an
    // older install, a developer's second checkout) may be running now.
    const auto stale = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name == build || name.size() != 16 || name.find_first_not_of("0123456789abcdef") != std::string::npos) continue;
        std::error_code timeError;
        if (fs::last_write_time(entry.path(), timeError) < stale && !timeError) fs::remove_all(entry.path(), ec);
    }
    g_folder = (fs::path(folder) / build).string();
}

bool SpriteImageCache::On() { return !g_folder.empty(); }

bool SpriteImageCache::Find(const std::string& descriptionText, GeneratedImage& out) {
    const std::string file = FileFor(descriptionText);
    if (file.empty()) return false;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    unsigned char header[kHeader];
    bool ok = std::fread(header, 1, kHeader, f) == kHeader && std::memcmp(header, kMagic, sizeof kMagic) == 0;
    uint32_t w = 0, h = 0;
    uint64_t sum = 0;
    GeneratedImage img;
    if (ok) {
        const unsigned char* p = header + sizeof kMagic;
        std::memcpy(&w, p, 4);
        std::memcpy(&h, p + 4, 4);
        float shape[5];  // border, corner radius
        std::memcpy(shape, p + 8, sizeof shape);
        std::memcpy(&sum, p + 8 + sizeof shape, 8);
        ok = w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
        img.width = int(w);
        img.height = int(h);
        img.border = {shape[0], shape[1], shape[2], shape[3]};
        img.cornerRadius = shape[4];
    }
    if (ok) {
        img.rgba.resize(size_t(w) * h * 4);
        ok = std::fread(img.rgba.data(), 1, img.rgba.size(), f) == img.rgba.size() && std::fgetc(f) == EOF &&
             Fnv(img.rgba.data(), img.rgba.size()) == sum;
    }
    std::fclose(f);
    if (ok) out = std::move(img);
    return ok;
}

void SpriteImageCache::Keep(const std::string& descriptionText, const GeneratedImage& image) {
    const std::string file = FileFor(descriptionText);
    if (file.empty() || image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return;
    unsigned char header[kHeader];
    std::memcpy(header, kMagic, sizeof kMagic);
    uint32_t w = uint32_t(image.width), h = uint32_t(image.height);
    float shape[5] = {image.border.x, image.border.y, image.border.z, image.border.w, image.cornerRadius};
    uint64_t sum = Fnv(image.rgba.data(), image.rgba.size());
    unsigned char* p = header + sizeof kMagic;
    std::memcpy(p, &w, 4);
    std::memcpy(p + 4, &h, 4);
    std::memcpy(p + 8, shape, sizeof shape);
    std::memcpy(p + 8 + sizeof shape, &sum, 8);
    // Written aside and renamed into place, so a reader never sees half a file.
    const std::string part = file + ".part" + std::to_string(::getpid()) + "-" +
                             std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    std::FILE* f = std::fopen(part.c_str(), "wb");
    bool ok = f && std::fwrite(header, 1, kHeader, f) == kHeader &&
              std::fwrite(image.rgba.data(), 1, image.rgba.size(), f) == image.rgba.size();
    if (f && std::fclose(f) != 0) ok = false;
    std::error_code ec;
    if (ok) fs::rename(part, file, ec);
    if (!ok || ec) fs::remove(part, ec);
}

}  // namespace up
