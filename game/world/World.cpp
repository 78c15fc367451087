/*
 * Runs the road as a list of segments that slide toward negative z, and decides when the finish
 * appears. Awake derives the environment from the saved level, and GenerateStartSegments picks
 * that environment's prefab and lays the first stretch. Update then moves the list, drops a passed
 * segment, adds one at the far end and counts the miles. StartMethod sets thisLevelLength, which
 * Update compares against, so it has to run before the road moves. Once AppendGoal has placed the
 * finish, the road stops growing.
 */
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/economy/Money.h"
#include "game/finish/Goal.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "game/world/Segment.h"
#include "game/world/Skybox.h"
#include "game/world/Water.h"
#include "platform/app/Platform.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SavedRange.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr const char* kCurrentStageKey = "CurrentStage";
constexpr const char* kTotalMilesKey = "TotalMilesTraveled";
// Makes a speed in units per second read as miles per hour: 50 covers 50 / 3600 of a mile each
// second.
constexpr float kUnitsPerMile = 3600;  // one world unit is 1/3600 of a mile

bool IsFinishSegment(const Segment* s) { return dynamic_cast<const Goal*>(s) != nullptr; }
}  // namespace

void World::Reflect(Reflector<World>& r) {
    r.Field("segmentLength", &World::segmentLength);
    r.Field("segmentWidth", &World::segmentWidth);
    r.Field("segmentCount", &World::segmentCount);
    r.Field("maxWorldSpeed", &World::maxWorldSpeed);
    r.Field("levelsPerEnvironment", &World::levelsPerEnvironment);
    r.Field("environmentsCount", &World::environmentsCount);
    r.Field("goalPrefab", &World::goalPrefab);
    r.Field("stages", &World::stages);
    r.Field("confetti", &World::confetti);
    r.Field("startSegments", &World::startSegments);
}

void World::Awake() {
    instance = Ref<World>(this);
    currentLevelIndex = ReadIntInRange(Platform::store, kCurrentStageKey, 0, 0, kMaxLevelIndex);
    if (levelsPerEnvironment < 1 || environmentsCount < 1) {
        Log::ErrorOnce("world-environments", "World: levelsPerEnvironment and environmentsCount must be at least 1");
        // Both must be at least 1, because the environment index below is found by dividing by one
        // and taking the remainder by the other.
        levelsPerEnvironment = std::max(levelsPerEnvironment, 1);
        environmentsCount = std::max(environmentsCount, 1);
    }
    // 2 levels per environment and 5 environments give
    // 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 0, 0, ... for level indices 0, 1, 2, ...
    // In integers, so that every level index keeps its environment.
    environmentIndex_ = (currentLevelIndex / levelsPerEnvironment) % environmentsCount;
}

const WorldStage& World::GetStage(int index) const {
    // Static, so that the returned reference stays valid when there are no stages.
    static const WorldStage kNone;
    if (stages.empty()) return kNone;
    int n = int(stages.size());
    // Wraps in both directions: with 5 stages, index 5 gives 0 and -1 gives 4.
    return stages[size_t(((index % n) + n) % n)];
}

Color World::GetCurrentSegmentColor() const { return currentSegmentColor_; }

// Keeps one copy per stage, made on first use, just to read its colours; the road's segments are
// instantiated from the prefab itself. A failed copy is not remembered, so the next call tries
// again.
Segment* World::StageTemplate(int stageIndex) {
    if (stages.empty()) return nullptr;
    int n = int(stages.size());
    size_t i = size_t(((stageIndex % n) + n) % n);
    if (stageTemplates_.size() != stages.size()) stageTemplates_.assign(stages.size(), Ref<Segment>());
    if (stageTemplates_[i]) return stageTemplates_[i].Get();
    if (!templateHolder_) {
        GameObject* holder = gameObject().scene().CreateGameObject("Segment templates", &transform());
        holder->SetActive(false);  // the copies are only read, never shown, moved or set up
        templateHolder_ = Ref<GameObject>(holder);
    }
    GameObject* go = Instantiate(stages[i].segmentPrefab, &templateHolder_->transform());
    Segment* seg = go ? go->GetComponent<Segment>() : nullptr;
    if (!seg) {
        Log::ErrorOnce("world-stage-template", "World: a stage's segmentPrefab has no Segment on its root");
        if (go) Destroy(go);
        return nullptr;
    }
    stageTemplates_[i] = Ref<Segment>(seg);
    return seg;
}

void World::ShowEnvironment() {
    if (Skybox::instance) Skybox::instance->ChangeSkybox(environmentIndex_);
}

void World::GenerateStartSegments(bool keepFirstSegments) {
    ShowEnvironment();

    // AddSegment instantiates from prefabTemplate_, while prefab is the copy that is read. Both
    // are set before UpdatePreviewColors and the loop below, which depend on them.
    prefabTemplate_ = GetStage(environmentIndex_).segmentPrefab;
    prefab = Ref<Segment>(StageTemplate(environmentIndex_));
    if (prefab) currentSegmentColor_ = prefab->popuptextCol;
    UpdatePreviewColors();

    const float L = segmentLength;
    float z;
    if (keepFirstSegments) {
        for (const Ref<Segment>& s : startSegments) {
            if (!s) continue;
            // Setup never ran on these, so zPos is taken from where they stand. They must be
            // listed in road order: the last one becomes lastSegment_, from which the loop
            // measures, and Update extends the road from the end of the list.
            s->zPos = s->transform().localPosition().z;
            currentSegments.push_back(s);
            lastSegment_ = s;
        }
        z = 2 * L;
    } else {
        for (const Ref<Segment>& s : startSegments)
            if (s) Destroy(&s->gameObject());
        // With L = 40 and a segmentCount of 6, the loop places segments at -40, 0, 40, 80, 120 and
        // 160, six in all.
        z = -L;
    }

    if (L <= 0) {
        Log::ErrorOnce("world-segment-length", "World: segmentLength must be above 0; no road is built");
        return;
    }
    // Candidates one unit apart: a fractional length rounds each gap up to
    // the next whole-unit candidate.
    while (z < L * float(segmentCount - 1)) {
        // With no segment yet, -2 * L lets the first candidate at -L pass at once: for L = 40 the
        // test is -40 >= -80 + 40.
        float lastZ = lastSegment_ ? lastSegment_->zPos : -2 * L;
        if (z >= lastZ + L) AddSegment(z, !lastHadTreadmill_);
        z += 1.0f;
    }
}

void World::AddSegment(float z, bool canHaveTreadmill) {
    // Ramps are for the second to fourth level on the light vehicles
    // (Hoverboard to Scooter) while the target speed is still low.
    bool ramp = false;
    if (currentLevelIndex >= 1 && currentLevelIndex <= 3 && Movement::instance && Movement::instance->currentVehicle &&
        Speed::instance) {
        int type = int(Movement::instance->currentVehicle->type);
        ramp = type >= 1 && type <= 6 && Speed::instance->currentSpeed < 45;
    }

    GameObject* go = Instantiate(prefabTemplate_, &transform());
    Segment* seg = go ? go->GetComponent<Segment>() : nullptr;
    if (!seg) {
        Log::ErrorOnce("world-segment-template", "World: the current segment template has no Segment on its root");
        if (go) Destroy(go);
        return;
    }
    // Here ramp only means that one is allowed; Setup still draws for it. The treadmill is ruled
    // out even if that draw fails, so the two never share a segment. The result keeps the callers
    // from asking for strips on two segments in a row.
    lastHadTreadmill_ = seg->Setup(segmentLength, segmentWidth, z, canHaveTreadmill && !ramp, ramp);
    currentSegments.push_back(Ref<Segment>(seg));
    lastSegment_ = Ref<Segment>(seg);
}

void World::AppendGoal(float z) {
    GameObject* go = Instantiate(goalPrefab, &transform());
    Goal* goal = go ? go->GetComponent<Goal>() : nullptr;
    if (!goal) {
        Log::ErrorOnce("world-goal-template", "World: goalPrefab has no Goal on its root; the road goes on");
        if (go) Destroy(go);
        // goalGenerated stays false on this path, so the finish is tried again at the next
        // removal.
        AddSegment(z, !lastHadTreadmill_);
        return;
    }
    go->transform().SetLocalPosition({0, 0, z});
    // Setup is not called for the finish, so zPos is set by hand. It must match the position,
    // since Move computes the position from it.
    goal->zPos = z;
    currentSegments.push_back(Ref<Segment>(goal));
    goalGenerated = true;
}

void World::Update() {
    if (!isMoving) return;
    const float speed = Speed::instance ? Speed::instance->actualSpeed : 0.0f;
    const float L = segmentLength;

    // 1-2. Move the road; mark the latest passed segment that is not the finish.
    float d = Mathf::Clamp(speed, 0.0f, maxWorldSpeed) * Time::deltaTime;
    Ref<Segment> marked;
    for (const Ref<Segment>& ref : currentSegments) {
        Segment* s = ref.Get();
        if (!s) continue;
        s->Move(d);
        // The last match in the list wins. The finish is never marked, so it stays in the list and
        // keeps moving.
        if (s->zPos < -2 * L && !IsFinishSegment(s)) marked = ref;
    }
    // A segment destroyed by someone else drops out of the road.
    std::erase_if(currentSegments, [](const Ref<Segment>& s) { return !s || s->IsMarkedForDestroy(); });

    // 3. At most one removal per frame bounds the work however fast the road
    // moves; the others wait for the next frames.
    if (marked) {
        std::erase(currentSegments, marked);
        Destroy(&marked->gameObject());
        if (!goalGenerated && !currentSegments.empty()) {
            // Not null: dead entries were erased above, and the marked segment has already left
            // the list.
            Segment* last = currentSegments.back().Get();
            float next = last->zPos + L;
            // Measures to the middle of the segment about to be added. With L = 40 and the last
            // one at 140 that is 200 units or 0.056 miles ahead, so a level of 0.5 miles gets its
            // finish once about 0.444 are done.
            if (milesProgressed + (last->zPos + 1.5f * L) / kUnitsPerMile >= thisLevelLength)
                AppendGoal(next);
            else
                AddSegment(next, !lastHadTreadmill_);
        }
    }

    // 4-5.
    CountMiles();
}

void World::CountMiles() {
    // The raw speed counts here, not the clamped one: above maxWorldSpeed the
    // finish arrives after less road.
    const float speed = Speed::instance ? Speed::instance->actualSpeed : 0.0f;
    milesProgressed += speed / kUnitsPerMile * Time::deltaTime;
    if (UIManager::instance) {
        // A level length of 0 shows an empty bar instead of dividing by zero.
        float p = thisLevelLength > 0 ? milesProgressed / thisLevelLength : 0.0f;
        UIManager::instance->UpdateLevelProgressBar(p, milesProgressed, thisLevelLength);
    }
}

// The level index plays no part: the length follows from the speed alone.
float World::CalculateMilesRequiredForLevel(int) const {
    constexpr float kMinLength = 0.15f;  // miles, the shortest level
    const Speed* speed = Require(Speed::instance, "Speed", "World.CalculateMilesRequiredForLevel");
    if (!speed) return kMinLength;
    const Speed& sp = *speed;
    float t = Mathf::InverseLerp(sp.baseSpeed, maxWorldSpeed, sp.currentSpeed);
    float f = 1.15f + (1.02f - 1.15f) * t;  // 1.15 at the base speed to 1.02 at the top speed
    // Halfway between base and top speed f is 1.085, so an unapplied speed of 40 gives 1.085 * 40
    // / 50 = 0.868 miles. At base speed an unapplied 5 gives 0.115, which is raised to 0.15.
    return std::max(kMinLength, f * sp.GetUnappliedCurrentSpeed() / 50.0f);
}

void World::StartMethod() {
    if (UIManager::instance && UIManager::instance->txt_CurrentStage)
        UIManager::instance->txt_CurrentStage->text = "Level " + std::to_string(currentLevelIndex + 1);
    if (Water::instance) Water::instance->GenerateWater(segmentLength, segmentCount, environmentIndex_);
    // Set before CountMiles, which passes it to the progress bar.
    thisLevelLength = CalculateMilesRequiredForLevel(currentLevelIndex);
    CountMiles();
}

void World::UpdatePreviewColors() {
    UIManager* found = Require(UIManager::instance, "UIManager", "World.UpdatePreviewColors");
    if (!found) return;
    UIManager& ui = *found;
    // After the last stage this wraps to the first. It is the next environment, even if the next
    // level still uses the current one.
    if (Segment* next = StageTemplate(environmentIndex_ + 1)) {
        if (ui.previewBG) ui.previewBG->color = next->previewBGCol;
        if (ui.previewRoad) ui.previewRoad->color = next->previewRoadCol;
    }
    if (ui.img_BehindBanner && prefab)
        ui.img_BehindBanner->color =
            prefab->popuptextCol == Color::Black() ? Color::White() : Color(0.33f, 0.33f, 0.33f, 1);
}

void World::IncreaseLevel() {
    // environmentIndex_ is left alone, so the current road keeps its look; the new level's
    // environment is worked out in Awake.
    currentLevelIndex = std::min(currentLevelIndex + 1, kMaxLevelIndex);
    if (Platform::store) Platform::store->SetInt(kCurrentStageKey, currentLevelIndex);
    if (Money::instance) Money::instance->SaveGame();
    if (Platform::analytics) {
        float speed = Speed::instance ? Speed::instance->currentSpeed : 0.0f;
        int vehicle = Movement::instance ? Movement::instance->GetCurrentVehicleNumber() : 1;
        // Already raised, so below the cap it equals the label of the level just finished: index
        // 0, shown as Level 1, reports 1.
        Platform::analytics->ProgressComplete(currentLevelIndex, "Speed_" + FloatToText(speed),
                                              "Vehicle_" + std::to_string(vehicle));
    }
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
}

float World::GetTotalMilesTraveled() const {
    return ReadFloatInRange(Platform::store, kTotalMilesKey, 0, 0, kMaxTotalMiles);
}

void World::SaveTotalMilesTraveled() {
    // Adds the level's full length rather than milesProgressed. Each call adds it again, so it
    // belongs once to each finished level.
    if (Platform::store) Platform::store->SetFloat(kTotalMilesKey, GetTotalMilesTraveled() + thisLevelLength);
}

void World::Confetti() {
    if (confetti) confetti->Play();
    if (Manager::instance) Manager::instance->CueSound(SoundCue::Confetti);
}

}  // namespace up
