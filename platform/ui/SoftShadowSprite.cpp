#include "platform/ui/SoftShadowSprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/ui/SpriteAtlas.h"

namespace up {

namespace {

// Corner x, corner y, blur (half units), and the page asked to hold it.
using Key = std::tuple<int, int, int, const Texture*>;

// Enough for every panel size of the interface several times over; a size
// that changes every frame would otherwise fill the atlas.
constexpr size_t kMostSprites = 96;

std::map<Key, SpritePtr>& Made() {
    static std::map<Key, SpritePtr> made;
    return made;
}

int Halves(float v) { return int(std::lround(std::clamp(v, 0.0f, 1000.0f) * 2)); }

}  // namespace

GeneratedImage SoftShadowSprite::Draw(Vector2 corner, float blur) {
    const Vector2 c = glm::max(corner, Vector2(0)) * kPixelsPerUnit;
    const float reach = Reach(std::max(blur, 0.0f)) * kPixelsPerUnit;
    // A border cell holds the margin, then the corner or the blur's inner
    // half, whichever is longer; two pixels between the borders on each axis
    // are the part that stretches.
    const Vector2 cell = glm::ceil(Vector2(reach) + glm::max(c, Vector2(reach)));
    GeneratedImage img = SpriteGenerator::BlurredBox(int(cell.x) * 2 + 2, int(cell.y) * 2 + 2, c, reach,
                                                     0.5f * std::max(blur, 0.0f) * kPixelsPerUnit);
    img.border = {cell.x, cell.y, cell.x, cell.y};
    return img;
}

SpritePtr SoftShadowSprite::Get(Vector2 corner, float blur, const Texture* near) {
    const Key key{Halves(corner.x), Halves(corner.y), Halves(blur), near};
    auto& made = Made();
    if (auto it = made.find(key); it != made.end()) return it->second;
    if (made.size() >= kMostSprites) return nullptr;
    SpritePtr& s = made[key];
    GeneratedImage img = Draw(Vector2(float(std::get<0>(key)), float(std::get<1>(key))) * 0.5f, float(std::get<2>(key)) * 0.5f);
    SpriteAtlas::Placement placed = SpriteAtlas::Add(img.width, img.height, img.rgba.data(), near);
    s = std::make_shared<Sprite>();
    s->name = "SoftShadow";
    s->texture = std::move(placed.texture);
    s->rect = placed.rect;
    s->border = img.border;
    return s;
}

}  // namespace up
