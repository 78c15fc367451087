#include "game/finish/Goal.h"

#include <algorithm>
#include <cmath>

#include "game/finish/Multiplier.h"
#include "game/flow/Manager.h"
#include "game/powerups/PickupUI.h"
#include "game/powerups/PowerupManager.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace up {

namespace {
constexpr float kRewardMin = 10, kRewardMax = 2000;  // coins of the nearest and the farthest tile
constexpr int kFirstChestMax = 4;                     // first chest index: 0..3
constexpr int kChestStepMin = 3, kChestStepMax = 7;   // then every 3..6 tiles
}  // namespace

void Goal::Reflect(Reflector<Goal>& r) {
    r.Base<Segment>();
    r.Field("multiplierColors", &Goal::multiplierColors);
    r.Field("barrier", &Goal::barrier);
    r.Field("ledges", &Goal::ledges);
    r.Field("waters", &Goal::waters);
    r.Field("runway", &Goal::runway);
    r.Field("coinrewardCurve", &Goal::coinrewardCurve);
}

void Goal::Awake() { instance = Ref<Goal>(this); }

void Goal::Start() {
    // 1. Every tile below the goal, nearest first.
    multipliers.clear();
    std::vector<Multiplier*> tiles = gameObject().GetComponentsInChildren<Multiplier>(true);
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const Multiplier* a, const Multiplier* b) { return SortByDist(*a, *b) < 0; });
    for (Multiplier* m : tiles) multipliers.emplace_back(m);
    if (tiles.empty()) return;  // a template without tiles has no runway to lay out
    // 2. Both ends lie far ahead of the player: the goal was made a segment beyond the road's end.
    multiplierDistRange = {AdjustPos(tiles.front()->transform().position().z),
                           AdjustPos(tiles.back()->transform().position().z)};
    // 3.
    TakeEnvironmentLook();
    // 4.
    std::vector<bool> chests = ChestPlaces(tiles.size());
    // 5.
    for (size_t i = 0; i < tiles.size(); ++i) {
        float d = AdjustPos(tiles[i]->transform().position().z);
        tiles[i]->Setup(GetMultliplierColor(d), GetCoinReward(d), chests[i]);
    }
}

void Goal::TakeEnvironmentLook() {
    Segment* look = World::instance ? World::instance->prefab.Get() : nullptr;
    if (!look) return;
    auto copy = [](const Ref<MeshRenderer>& from, const Ref<MeshRenderer>& to) {
        if (from && to && from->sharedMaterial()) to->SetSharedMaterial(from->sharedMaterial());
    };
    for (auto& l : ledges) copy(look->mrLedge, l);
    for (auto& w : waters) copy(look->mrWater, w);
    copy(look->mrRoad, runway);
}

std::vector<bool> Goal::ChestPlaces(size_t tileCount) const {
    std::vector<bool> flags(tileCount, false);
    for (int i = Random::Range(0, kFirstChestMax); i < int(tileCount); i += Random::Range(kChestStepMin, kChestStepMax))
        flags[size_t(i)] = true;
    return flags;
}

Color Goal::GetMultliplierColor(float dist) const {
    // The lookup lies 1.75 before the tile's own adjusted position, so the
    // first tile takes the gradient's start; the gradient runs twice.
    float t = Mathf::InverseLerp(multiplierDistRange.x, multiplierDistRange.y, dist - 1.75f);
    float u = t < 0.5f ? t : t - 0.5f;
    return multiplierColors.Evaluate(2 * u);
}

int Goal::GetCoinReward(float dist) const {
    // The divisor is the last tile's distance ahead at set-up, not the
    // runway's length: how far ahead the goal stood shapes the rewards.
    float s = dist - GetMultiplierStartPos();
    float t = Mathf::InverseLerp(0, multiplierDistRange.y, s);
    return int(std::floor(Mathf::Lerp(kRewardMin, kRewardMax, coinrewardCurve.Evaluate(t))));
}

int Goal::SortByDist(const Multiplier& p1, const Multiplier& p2) {
    float a = p1.transform().position().z, b = p2.transform().position().z;
    return a < b ? -1 : (a > b ? 1 : 0);
}

void Goal::Update() {
    // Acts once: the goal stays below z = 0 for the rest of the level.
    if (transform().position().z < 0 && Manager::instance && !Manager::instance->levelCompleted) CrossFinishLine();
}

bool Goal::IsPastBarrier(float z) const {
    const Transform& b = barrier ? barrier->transform() : transform();
    return z >= b.position().z;
}

float Goal::GetMultiplierStartPos() const {
    if (!multipliers.empty() && multipliers.front())
        return AdjustPos(multipliers.front()->transform().position().z);
    // Before set-up (or without tiles) the runway starts at the barrier.
    const Transform& b = barrier ? barrier->transform() : transform();
    return AdjustPos(b.position().z);
}

int Goal::ReachedCoinReward() const {
    const Multiplier* tile = PayingTile();
    return tile ? tile->coinReward : 0;
}

Multiplier* Goal::PayingTile() const {
    if (highestReachedMultiplier) return highestReachedMultiplier.Get();
    return multipliers.empty() ? nullptr : multipliers.front().Get();
}

void Goal::ShowTileLabels(bool shown) {
    for (const Ref<Multiplier>& m : multipliers)
        if (m) m->ShowLabel(shown);
}

void Goal::CrossFinishLine() {
    // 1.
    Manager::instance->levelCompleted = true;
    Manager::instance->CueSound(SoundCue::Finish);
    // 2.
    if (UIManager::instance) UIManager::instance->SetShopScreen(false);
    // 3.
    if (PickupUI* card = gameObject().scene().FindObjectOfType<PickupUI>()) card->Deny();
    // 4.
    if (PowerupManager::instance) PowerupManager::instance->RemoveAllEffects();
    // 5.-6.
    if (World::instance) {
        World::instance->Confetti();
        World::instance->SaveTotalMilesTraveled();
    }
}

}  // namespace up
