#include "platform/ui/Sprite.h"
#include "platform/content/ContentJson.h"


#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/InstantiateContext.h"
#include "platform/core/Host.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/SpriteGenerator.h"

namespace up {

namespace {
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
    return {rect.x / texture->width(), rect.y / texture->height()};
}

Vector2 Sprite::uvMax() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {1, 1};
    return {(rect.x + rect.width) / texture->width(), (rect.y + rect.height) / texture->height()};
}

bool Sprite::CentreOpaque() const {
    if (centreOpaque_ >= 0) return centreOpaque_ == 1;
    std::vector<uint8_t> px = Pixels();
    int w = int(rect.width), h = int(rect.height);
    // Sprite pixels from the top; border is left, bottom, right, top.
    int x0 = std::max(0, int(border.x) - 1), x1 = std::min(w, w - int(border.z) + 1);
    int y0 = std::max(0, int(border.w) - 1), y1 = std::min(h, h - int(border.y) + 1);
    bool opaque = !px.empty() && px.size() >= size_t(w) * size_t(h) * 4 && x0 < x1 && y0 < y1;
    for (int y = y0; opaque && y < y1; ++y)
        for (int x = x0; opaque && x < x1; ++x) opaque = px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] == 255;
    centreOpaque_ = opaque ? 1 : 0;
    return opaque;
}

std::vector<uint8_t> Sprite::Pixels() const {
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

// Images drawn by GenerateAhead, by sprite file path, until LoadAsset takes them.
std::map<std::string, Drawn>& Ahead() {
    static std::map<std::string, Drawn> drawn;
    return drawn;
}

}  // namespace

void Sprite::GenerateAhead(const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<std::string, nlohmann::json>> todo;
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
        todo.emplace_back(std::move(path), std::move(j));
    }
    std::vector<Drawn> drawn(todo.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < todo.size();)
            drawn[i].ok = SpriteGenerator::Generate(todo[i].second, drawn[i].image, drawn[i].error);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(HostUsableCores(), 8); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    for (size_t i = 0; i < todo.size(); ++i) Ahead()[todo[i].first] = std::move(drawn[i]);
}

void Sprite::DropGeneratedAhead() { Ahead().clear(); }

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
    bool generated = j.contains("shape");
    // Drawing a shape is the costly part of loading content: a reload keeps the
    // sprites whose files did not change.
    if (generated)
        if (auto kept = ContentStore::Current().Unchanged<Sprite>(path, text)) return kept;
    if (generated) {
        GeneratedImage img;
        std::string genError;
        bool ok = false;
        if (auto it = Ahead().find(path); it != Ahead().end()) {
            ok = it->second.ok;
            img = std::move(it->second.image);
            genError = std::move(it->second.error);
            Ahead().erase(it);
        } else {
            ok = SpriteGenerator::Generate(j, img, genError);
        }
        if (!ok) {
            error = shown + ": " + genError;
            return nullptr;
        }
        SpriteAtlas::Placement placed = SpriteAtlas::Add(img.width, img.height, img.rgba.data());
        sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->texture = std::move(placed.texture);
        sprite->rect = placed.rect;
        sprite->border = img.border;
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
    if (generated) ContentStore::Current().Remember(path, sprite, text);
    return sprite;
}

}  // namespace up
