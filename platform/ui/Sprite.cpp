#include "platform/ui/Sprite.h"
#include "platform/content/ContentJson.h"


#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/InstantiateContext.h"
#include "platform/core/Host.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/SpriteGenerator.h"
#include "platform/ui/SpriteImageCache.h"

namespace up {

namespace {
// Writes components as it reads them, so a failure can leave out half filled; LoadAsset drops the
// sprite in that case.
bool ReadVec4(const nlohmann::json& j, Vector4& out) {
    if (!j.is_array() || j.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

Vector2 Sprite::uvMin() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0};
    // Pixels divided by texture size: x 64 and width 32 in a texture 256 wide give u from 0.25
    // here to 0.375 in uvMax. With no usable texture the pair falls back to the full 0..1 range.
    return {rect.x / texture->width(), rect.y / texture->height()};
}

Vector2 Sprite::uvMax() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {1, 1};
    return {(rect.x + rect.width) / texture->width(), (rect.y + rect.height) / texture->height()};
}

bool Sprite::CentreOpaque() const {
    if (centreOpaque_ < 0) Survey(Pixels());
    return centreOpaque_ == 1;
}

namespace {

// The largest rect of pixels (from the bottom-left) whose every pixel and its
// eight neighbours are fully opaque: the largest rect of opaque pixels less
// its outermost pixel all round (the largest such). The opaque runs above each row make a
// histogram, and the largest rect under it is found with a stack of rising
// bars, in one pass over the image.
Rect LargestOpaqueRect(const std::vector<uint8_t>& px, int w, int h) {
    auto solid = [&](int x, int y) { return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] == 255; };
    std::vector<int> height(size_t(w) + 1, 0), stack;
    long best = 0;
    int bx = 0, by = 0, bw = 0, bh = 0;  // rows from the top; `by` the rect's top row
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) height[size_t(x)] = solid(x, y) ? height[size_t(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {  // height[w] stays 0 and empties the stack
            while (!stack.empty() && height[size_t(stack.back())] >= height[size_t(x)]) {
                const int hh = height[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long inner = long(std::max(0, hh - 2)) * std::max(0, x - left - 2);
                if (inner > best) {
                    best = inner;
                    bx = left, bw = x - left, bh = hh, by = y - hh + 1;
                }
            }
            stack.push_back(x);
        }
    }
    if (best == 0) return {0, 0, 0, 0};
    return Rect{float(bx + 1), float(h - by - bh + 1), float(bw - 2), float(bh - 2)};
}

}  // namespace

Rect Sprite::Ink() const {
    if (!inkKnown_) Survey(Pixels());
    return ink_;
}

Rect Sprite::OpaqueCore() const {
    if (!inkKnown_) Survey(Pixels());
    return core_;
}

Rect Sprite::InkIn(const Rect& drawn) const {
    if (rect.width <= 0 || rect.height <= 0) return drawn;
    const Rect ink = Ink();
    if (ink.width <= 0 || ink.height <= 0) return {drawn.x, drawn.y, 0, 0};
    const Vector2 k = drawn.size() / rect.size();
    const Vector2 lo = glm::max(ink.min() - Vector2(1), Vector2(0));
    const Vector2 hi = glm::min(ink.max() + Vector2(1), rect.size());
    return Rect::MinMax(drawn.min() + lo * k, drawn.min() + hi * k);
}

void Sprite::Survey(const std::vector<uint8_t>& px) const {
    int w = int(rect.width), h = int(rect.height);
    inkKnown_ = true;
    ink_ = {0, 0, rect.width, rect.height};
    core_ = {0, 0, 0, 0};
    if (px.empty() || px.size() < size_t(w) * size_t(h) * 4) {
        centreOpaque_ = 0;
        return;
    }
    auto alpha = [&](int x, int y) { return px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; };
    // Sprite pixels from the top; border is left, bottom, right, top.
    int x0 = std::max(0, int(border.x) - 1), x1 = std::min(w, w - int(border.z) + 1);
    int y0 = std::max(0, int(border.w) - 1), y1 = std::min(h, h - int(border.y) + 1);
    bool opaque = x0 < x1 && y0 < y1;
    for (int y = y0; opaque && y < y1; ++y)
        for (int x = x0; opaque && x < x1; ++x) opaque = alpha(x, y) == 255;
    centreOpaque_ = opaque ? 1 : 0;
    // Each row is read from both ends up to its first ink, so an opaque image costs little.
    int left = w, right = 0, top = h, bottom = 0;  // ink columns [left, right), rows from the top [top, bottom)
    for (int y = 0; y < h; ++y) {
        int a = 0;
        while (a < w && alpha(a, y) == 0) ++a;
        if (a == w) continue;
        int b = w;
        while (alpha(b - 1, y) == 0) --b;
        left = std::min(left, a);
        right = std::max(right, b);
        top = std::min(top, y);
        bottom = y + 1;
    }
    ink_ = left < right ? Rect{float(left), float(h - bottom), float(right - left), float(bottom - top)} : Rect{0, 0, 0, 0};
    core_ = LargestOpaqueRect(px, w, h);
}

// A generated image not on a page yet: the text of its description (what
// it is drawn from, and the image cache's key) and, when the cache does not
// keep it, the image itself.
struct Sprite::Unplaced {
    std::string text;
    std::string shown;     // the description's file, for messages
    GeneratedImage image;  // empty when SpriteImageCache keeps it or nothing is drawn
};

// The image `u` goes onto its page with: the one it kept, else the image
// cache's, else drawn again from its description. Without pixels kept (a
// headless run) only its size counts, and it comes out clear.
GeneratedImage Sprite::ImageOf(const Unplaced& u, const Rect& size) {
    const int w = int(size.width), h = int(size.height);
    auto fits = [w, h](const GeneratedImage& img) {
        return img.width == w && img.height == h && img.rgba.size() == size_t(w) * size_t(h) * 4;
    };
    if (fits(u.image)) return u.image;
    GeneratedImage img;
    if (Texture::keepsPixels()) {
        if (SpriteImageCache::Find(u.text, img) && fits(img)) return img;
        nlohmann::json j;
        std::string error;
        if (ParseContentJson(u.text, u.shown, j, error) && SpriteGenerator::Generate(j, img, error) && fits(img)) {
            SpriteImageCache::Keep(u.text, img);
            return img;
        }
        Log::ErrorOnce("sprite-redraw:" + u.shown, u.shown + ": drawn at load but not when first shown (" +
                                                       (error.empty() ? "another size" : error) + "); it shows clear");
    }
    img = GeneratedImage{};
    img.width = w;
    img.height = h;
    img.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    return img;
}

void Sprite::Place() {
    if (!unplaced_) return;
    std::shared_ptr<const Unplaced> u = std::move(unplaced_);
    unplaced_.reset();
    GeneratedImage img = ImageOf(*u, rect);
    SpriteAtlas::Placement placed = SpriteAtlas::Add(img.width, img.height, img.rgba.data());
    texture = std::move(placed.texture);
    rect = placed.rect;
}

std::vector<uint8_t> Sprite::Pixels() const {
    if (unplaced_) return ImageOf(*unplaced_, rect).rgba;
    std::vector<uint8_t> out;
    if (!texture || texture->pixels().empty()) return out;
    int tw = texture->width(), th = texture->height();
    int x0 = std::clamp(int(rect.x), 0, tw), x1 = std::clamp(int(rect.x + rect.width), 0, tw);
    int top = std::clamp(th - int(rect.y + rect.height), 0, th), bottom = std::clamp(th - int(rect.y), 0, th);
    const std::vector<uint8_t>& px = texture->pixels();
    for (int y = top; y < bottom; ++y)
        out.insert(out.end(), px.begin() + (size_t(y) * tw + x0) * 4, px.begin() + (size_t(y) * tw + x1) * 4);
    return out;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, const std::string& name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    // The size has to be read before the pointer is moved into the sprite on the next line.
    if (texture) s->rect = {0, 0, float(texture->width()), float(texture->height())};
    s->texture = std::move(texture);
    return s;
}

namespace {

struct Drawn {
    bool ok = false;
    GeneratedImage image;
    std::string error;
};

// Shapes drawn ahead by helper threads, by sprite file path, until LoadAsset
// takes them. `jobs` keeps its entries while the helpers run; each entry's
// state changes under `lock`.
struct AheadWork {
    enum class State { Queued, Drawing, Done, Taken };
    struct Job {
        nlohmann::json desc;
        std::string text;  // the description as read, the image cache's key
        Drawn drawn;
        State state = State::Queued;
    };
    std::mutex lock;
    std::condition_variable drawnOne;
    std::map<std::string, Job> jobs;
    std::vector<Job*> order;  // directory order, the order helpers pick jobs in
    size_t next = 0;          // first entry of `order` no helper has looked at
    std::vector<std::thread> helpers;
};

AheadWork& Ahead() {
    static AheadWork work;
    return work;
}

void Draw(AheadWork::Job& job) {
    try {
        job.drawn.ok = SpriteGenerator::Generate(job.desc, job.drawn.image, job.drawn.error);
        if (job.drawn.ok) SpriteImageCache::Keep(job.text, job.drawn.image);
    } catch (const std::exception& e) {  // a helper thread has no one to throw to
        job.drawn.ok = false;
        job.drawn.error = e.what();
    }
}

// A helper: draws queued jobs in order until none is left.
void DrawQueued(AheadWork& w) {
    std::unique_lock<std::mutex> hold(w.lock);
    while (w.next < w.order.size()) {
        AheadWork::Job& job = *w.order[w.next++];
        if (job.state != AheadWork::State::Queued) continue;
        job.state = AheadWork::State::Drawing;
        hold.unlock();
        Draw(job);
        hold.lock();
        job.state = AheadWork::State::Done;
        w.drawnOne.notify_all();
    }
}

// The image drawn ahead for `path`: taken when done, waited for while a
// helper draws it, drawn here when no helper has started it. False when
// nothing was queued for `path`.
bool TakeAhead(const std::string& path, Drawn& out) {
    AheadWork& w = Ahead();
    std::unique_lock<std::mutex> hold(w.lock);
    auto it = w.jobs.find(path);
    if (it == w.jobs.end() || it->second.state == AheadWork::State::Taken) return false;
    AheadWork::Job& job = it->second;
    if (job.state == AheadWork::State::Queued) {
        job.state = AheadWork::State::Taken;
        hold.unlock();
        Draw(job);
    } else {
        w.drawnOne.wait(hold, [&job] { return job.state == AheadWork::State::Done; });
        job.state = AheadWork::State::Taken;
    }
    out = std::move(job.drawn);
    return true;
}

}  // namespace

void Sprite::GenerateAhead(const std::string& contentDir) {
    DropGeneratedAhead();
    namespace fs = std::filesystem;
    std::error_code ec;
    AheadWork& w = Ahead();
    for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / "sprites", ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string path = contentDir + "/sprites/" + entry.path().filename().string();
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        nlohmann::json j;
        std::string error;
        if (!ParseContentJson(text, path, j, error) || !j.is_object() || !j.contains("shape")) continue;
        if (ContentStore::Current().Unchanged<Sprite>(path, text)) continue;  // a reload keeps it
        AheadWork::Job& job = w.jobs[path];
        if (SpriteImageCache::Find(text, job.drawn.image)) {  // kept by an earlier start
            job.drawn.ok = true;
            job.state = AheadWork::State::Done;
            continue;
        }
        job.desc = std::move(j);
        job.text = std::move(text);
        w.order.push_back(&job);
    }
    // The caller goes on loading beside the helpers; with one core nothing
    // is drawn ahead and LoadAsset draws each shape as it comes.
    try {
        for (int t = 1; t < std::min(HostUsableCores(), 9); ++t) w.helpers.emplace_back(DrawQueued, std::ref(w));
    } catch (const std::system_error&) {  // fewer helpers (or none) than asked: LoadAsset draws the rest
    }
}

void Sprite::DropGeneratedAhead() {
    AheadWork& w = Ahead();
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.next = w.order.size();  // helpers finish the shape in hand and stop
    }
    for (std::thread& t : w.helpers) t.join();
    w.helpers.clear();
    w.order.clear();
    w.next = 0;
    w.jobs.clear();
}

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::string& contentDir, const std::string& name, std::string& error) {
    std::string shown = "sprites/" + name + ".json";
    std::string path = contentDir + "/" + shown;
    if (!std::filesystem::exists(path)) {
        std::string texError;
        auto tex = AssetCache<Texture>::Get(name, texError);
        if (!tex) {
            error = "sprite \"" + name + "\": no " + shown + " and " + texError;
            return nullptr;
        }
        return FromTexture(tex, name);
    }
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    nlohmann::json j;
    if (!ParseContentJson(text, shown, j, error)) return nullptr;
    if (!j.is_object()) {
        error = shown + ": not a JSON object";
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite;
    GeneratedImage img;
    bool generated = j.contains("shape");
    // Drawing a shape is the costly part of loading content: a reload keeps the
    // sprites whose files did not change.
    if (generated)
        if (auto kept = ContentStore::Current().Unchanged<Sprite>(path, text)) return kept;
    if (generated) {
        std::string genError;
        bool ok = false;
        if (Drawn ahead; TakeAhead(path, ahead)) {
            ok = ahead.ok;
            img = std::move(ahead.image);
            genError = std::move(ahead.error);
        } else {
            ok = SpriteGenerator::Generate(j, img, genError);
            if (ok) SpriteImageCache::Keep(text, img);
        }
        if (!ok) {
            error = shown + ": " + genError;
            return nullptr;
        }
        sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->rect = {0, 0, float(img.width), float(img.height)};  // placed when first drawn
        sprite->border = img.border;
        sprite->cornerRadius = img.cornerRadius;
        auto unplaced = std::make_shared<Unplaced>();
        unplaced->text = text;
        unplaced->shown = shown;
        // An image the cache keeps is read again when first drawn; else it waits here.
        if (Texture::keepsPixels() && !SpriteImageCache::On()) unplaced->image = img;
        sprite->unplaced_ = std::move(unplaced);
    } else if (j.contains("texture") && j["texture"].is_string()) {
        std::string texName = j["texture"].get<std::string>();
        if (texName.rfind("texture:", 0) == 0) texName = texName.substr(8);
        std::string texError;
        auto tex = AssetCache<Texture>::Get(texName, texError);
        if (!tex) {
            error = shown + ": " + texError;
            return nullptr;
        }
        sprite = FromTexture(tex, name);
        if (j.contains("rect")) {
            Vector4 r;
            if (!ReadVec4(j["rect"], r)) {
                error = shown + ": rect: expected [x, y, width, height]";
                return nullptr;
            }
            sprite->rect = {r.x, r.y, r.z, r.w};
        }
    } else {
        error = shown + ": expected \"shape\" or \"texture\"";
        return nullptr;
    }
    if (j.contains("border") && !ReadVec4(j["border"], sprite->border)) {
        error = shown + ": border: expected [left, bottom, right, top]";
        return nullptr;
    }
    // Worked out now, from the image at hand: an atlas page gives up its CPU
    // copy once it is drawn, and an unplaced sprite may keep no image.
    sprite->Survey(generated ? img.rgba : sprite->Pixels());
    if (generated) ContentStore::Current().Remember(path, sprite, text);
    return sprite;
}

}  // namespace up
