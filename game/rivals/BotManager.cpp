/*
 * Turns a per-level plan into rivals on the road. StartMethod fills the marker list in increasing
 * distance, and CheckMarkers uses it up frame by frame, handing each passed marker to SpawnBot
 * unless the finish is too near. StartMethod needs World to know the level length already, because
 * without a World every marker gets distance 0. SpawnBot draws vehicle, speed and lane at the
 * moment of spawning, so they follow the player's state then and not at planning time.
 */
#include "game/rivals/BotManager.h"

#include <algorithm>

#include "game/finish/Goal.h"
#include "game/finish/LeaderBoard.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/rivals/Bot.h"
#include "game/rivals/BotIndicator.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

namespace up {

void BotManager::Reflect(Reflector<BotManager>& r) {
    r.Field("botPrefab", &BotManager::botPrefab);
    r.Field("playerSpeedPercentRange", &BotManager::playerSpeedPercentRange);
    r.Field("zStartPos", &BotManager::zStartPos);
    r.Field("vehicles", &BotManager::vehicles);
    r.Field("indicatorPrefab", &BotManager::indicatorPrefab);
}

void BotManager::Awake() { instance = Ref<BotManager>(this); }

// ---- Planning ----------------------------------------------------------------

std::vector<float> BotManager::MarkerFractions(float r) { return {r - 0.25f, r, r + 0.25f}; }

void BotManager::StartMethod() {
    // 1. No marker of an earlier plan survives.
    for (BotIndicator* old : gameObject().scene().FindObjectsOfType<BotIndicator>(true)) Destroy(&old->gameObject());
    botIndicators.clear();
    knockedOffCount = 0;
    // Only an empty list is filled, so vehicles set in the content win over the player's own.
    if (vehicles.empty() && Movement::instance) vehicles = Movement::instance->vehicles;
    // Leaving here keeps the list empty, so CheckMarkers has nothing to spawn from.
    if (!indicatorPrefab) {
        Log::ErrorOnce("bot-indicator-prefab", "BotManager: indicatorPrefab is not set; no rivals are planned");
        return;
    }
    // 2.
    float r = Random::Range(0.4f, 0.6f);
    float length = World::instance ? World::instance->thisLevelLength : 0.0f;
    // 3. In increasing distance.
    for (float f : MarkerFractions(r)) {
        BotIndicator* marker = Instantiate<BotIndicator>(indicatorPrefab);
        if (!marker) continue;
        // With r between 0.4 and 0.6 the fractions stay within 0.15 to 0.85, inside the level. For
        // r = 0.5 and a length of 2 miles the markers sit at 0.5, 1 and 1.5 miles.
        marker->dist = Mathf::Lerp(0, length, f);
        botIndicators.emplace_back(marker);
        if (UIManager::instance) UIManager::instance->PlaceBotIndicator(f, marker->rect.Get());
    }
}

// ---- Marker check ------------------------------------------------------------

void BotManager::Update() { CheckMarkers(); }

void BotManager::CheckMarkers() {
    const World* world = Require(World::instance, "World", "BotManager");
    if (!world) return;
    const float miles = world->milesProgressed;
    // Walking from the back lets an entry be erased without shifting those still to be visited. If
    // several markers are passed in one frame, the farthest is handled first.
    for (size_t i = botIndicators.size(); i-- > 0;) {
        BotIndicator* marker = botIndicators[i].Get();
        if (!marker) {  // removed by someone else: nothing to spawn from
            botIndicators.erase(botIndicators.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (!(miles > marker->dist)) continue;
        // Tests the spawn point, not the player's position: a rider placed at zStartPos would
        // already be past the barrier.
        bool finishTooNear = World::instance->goalGenerated && Goal::instance && Goal::instance->IsPastBarrier(zStartPos);
        if (!finishTooNear) SpawnBot();
        botIndicators.erase(botIndicators.begin() + std::ptrdiff_t(i));
        Destroy(&marker->gameObject());
        // The finish is nearer than the spawn point: this rider never comes, the others wait a frame.
        if (finishTooNear) return;
    }
}

// ---- Spawning ----------------------------------------------------------------

int BotManager::StepSpread(int t, float u) { return Mathf::RoundToInt(u * float(t)); }

// The upper bound is exclusive, so m = 5 gives 1 to 4. For m of 1 or less that range would be
// empty, hence the fixed single step.
int BotManager::DrawStepsDown(int m) { return m <= 1 ? 1 : Random::Range(1, m); }

// For t = 10 and k = 4 the rival gets index 6. At t = 0 the step down gives -1, which is clamped
// to 0, so the rival rides the player's own type.
int BotManager::RivalVehicleIndex(int t, int k) { return std::clamp(t - k, 0, kLastRivalVehicle); }

Vehicle* BotManager::VehicleTemplate(int index) {
    // An index out of range and an empty slot end the same way: logged, with null returned.
    if (index >= 0 && size_t(index) < vehicles.size())
        if (Vehicle* v = vehicles[size_t(index)].Get()) return v;
    Log::ErrorOnce("bot-vehicles", "BotManager: no rival vehicle for index " + std::to_string(index));
    return nullptr;
}

void BotManager::SpawnBot() {
    // 1.
    Movement* player = Movement::instance.Get();
    int t = player && player->currentVehicle ? int(player->currentVehicle->type) : 0;
    // 2. and 3.
    int m = StepSpread(t, Random::Range(0.2f, 0.7f));
    int k = DrawStepsDown(m);
    // May be null; Setup then places the rider without a vehicle copy.
    Vehicle* v = VehicleTemplate(RivalVehicleIndex(t, k));
    // 4.
    float target = Speed::instance ? Speed::instance->currentSpeed : 0.0f;
    float maxSpeed = World::instance ? World::instance->maxWorldSpeed : target;
    // The cap applies before the random fraction. A target of 50 with a maximum of 40 and the
    // range 0.6 to 0.8 gives 24 to 32. Without a World the cap equals the target and changes
    // nothing.
    float spd = std::min(target, maxSpeed) * Random::Range(playerSpeedPercentRange.x, playerSpeedPercentRange.y);
    // 5.
    float w = World::instance ? World::instance->segmentWidth : 0.0f;
    // A segment 10 wide gives x between -4 and 4.
    float x = Random::Range(-w / 2, w / 2) * kRoadShare;
    // 6.
    if (!botPrefab) {
        Log::ErrorOnce("bot-prefab", "BotManager: botPrefab is not set; no rival rides");
        return;
    }
    // The rider becomes a child of this manager, and Setup sets a local position, so x and
    // zStartPos count from the manager's transform.
    Bot* bot = Instantiate<Bot>(botPrefab, &transform());
    if (!bot) return;
    LeaderBoard* lb = LeaderBoard::instance.Get();
    if (!lb) Log::ErrorOnce("bot-leaderboard", "BotManager: no LeaderBoard in the scene; rivals ride without name and flag");
    std::shared_ptr<Sprite> flag = lb ? lb->GetRandomCountry() : nullptr;
    std::string name = lb ? lb->GetRandomName() : std::string();
    bot->Setup(v, spd, x, zStartPos, flag, name);
}

}  // namespace up
