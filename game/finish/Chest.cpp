#include "game/finish/Chest.h"

#include "game/economy/Shop.h"
#include "game/economy/ShopItem.h"

#include <cmath>

#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"

namespace up {

namespace {
// The draw: v <= kSkinChance a skin (while one is locked), else below
// kCoinsBelow coins, below kGemsBelow gems, otherwise a boost.
constexpr float kSkinChance = 0.2f, kCoinsBelow = 0.6f, kGemsBelow = 0.85f;
constexpr float kCoinsAtFirst = 30, kCoinsAtFull = 1000;  // coins x1 at level index 0 and from kFullLevel on
constexpr float kGemsAtFirst = 40, kGemsAtFull = 200;     // gems x1 likewise
constexpr int kFullLevel = 20;                            // level index where the amounts stop growing
constexpr int kMaxAmountFactor = 3;                       // the amount is x1, x2 or x3
}  // namespace

void Chest::Reflect(Reflector<Chest>& r) { r.Field("anim", &Chest::anim); }

void Chest::Start() {
    const int level = World::instance ? World::instance->currentLevelIndex : 0;
    content = GenerateContent(level, LockedSkins());
}

std::vector<int> Chest::LockedSkins() {
    // The skin shop keeps the locked skins; without one no chest holds a skin.
    if (!Shop::instance) {
        Log::ErrorOnce("Shop.GetLockedItems", "Shop.GetLockedItems: no skin shop in the scene; chests offer no skins");
        return {};
    }
    std::vector<int> indices;
    for (const ShopItem* item : Shop::instance->GetLockedItems()) indices.push_back(item->index);
    return indices;
}

ChestContent Chest::GenerateContent(int levelIndex, const std::vector<int>& lockedSkins) {
    // 1.
    ChestContent c;
    // 2.
    const float v = Random::Range(0.0f, 1.0f);
    const float f = Mathf::InverseLerp(0, float(kFullLevel), float(levelIndex));
    // 3.
    if (v <= kSkinChance && !lockedSkins.empty()) {
        c.type = ChestType::Skin;
        c.skinIndex = lockedSkins[size_t(Random::Range(0, int(lockedSkins.size())))];
    } else if (v < kCoinsBelow) {  // 4.
        c.type = ChestType::Coins;
        const int times = Random::Range(1, kMaxAmountFactor + 1);
        c.coinAmount = int(std::floor(Mathf::Lerp(kCoinsAtFirst, kCoinsAtFull, f) * float(times)));
    } else if (v < kGemsBelow) {  // 5.
        c.type = ChestType::Gems;
        const int times = Random::Range(1, kMaxAmountFactor + 1);
        c.gemAmount = int(std::floor(Mathf::Lerp(kGemsAtFirst, kGemsAtFull, f) * float(times)));
    } else {  // 6.
        c.type = ChestType::Boost;
    }
    return c;
}

void Chest::ShowPreview() {
    if (anim) anim->Play("ChestPreview");
}

void Chest::CloseChest() {
    if (anim) anim->Play("ChestClose");
}

}  // namespace up
