#include "game/player/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Manager.h"
#include "game/world/BendController.h"
#include "game/flow/SaveKeys.h"
#include "game/player/ApplyUV.h"
#include "game/player/Jumper.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/Speed.h"
#include "game/rivals/Bot.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/app/Platform.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SavedRange.h"
#include "platform/ui/Sprite.h"

namespace up {

namespace {
bool RoadMoving() { return World::instance && World::instance->isMoving; }
constexpr float kLaunchUpShare = 0.7f;  // upward impulse per unit of forward impulse
constexpr int kMaxVisualChangesIndex = 100000;  // saved purchases per vehicle taken as they are; rows offer ~100
}  // namespace

Vehicle::Vehicle() = default;
Vehicle::~Vehicle() = default;

// These strings are the keys in content files, so renaming one cuts its field off from existing
// content. The fields model, bot and mats are left out because they are filled at run time.
void Vehicle::Reflect(Reflector<Vehicle>& r) {
    // "type" names the component in content files, so the field goes by "vehicleType" there.
    r.Field("vehicleType", &Vehicle::type);
    r.Field("xRange", &Vehicle::xRange);
    r.Field("lookMultiplier", &Vehicle::lookMultiplier);
    r.Field("maxLookAngle", &Vehicle::maxLookAngle);
    r.Field("visualChanges", &Vehicle::visualChanges);
    r.Field("hasHumanoid", &Vehicle::hasHumanoid);
    r.Field("barrierOffset", &Vehicle::barrierOffset);
    r.Field("vessel", &Vehicle::vessel);
    r.Field("ragdoll", &Vehicle::ragdoll);
    r.Field("sConfigs", &Vehicle::sConfigs);
    r.Field("vConfig", &Vehicle::vConfig);
    r.Field("hasHumanAnimation", &Vehicle::hasHumanAnimation);
    r.Field("useBlendTree", &Vehicle::useBlendTree);
    r.Field("jumper", &Vehicle::jumper);
    r.Field("speedRange", &Vehicle::speedRange);
    r.Field("animSpeedMultiplierRang", &Vehicle::animSpeedMultiplierRang);
    r.Field("jetColors", &Vehicle::jetColors);
    r.Field("manAnim", &Vehicle::manAnim);
    r.Field("smr", &Vehicle::smr);
    r.Field("mr", &Vehicle::mr);
    r.Field("useSkinnedMr", &Vehicle::useSkinnedMr);
    r.Field("humanoidRagdollPrefab", &Vehicle::humanoidRagdollPrefab);
}

std::string Vehicle::VisualChangeKey(VehicleType t) { return ToString(t) + SaveKeys::kVisualChangeIndexSuffix; }

void Vehicle::Awake() {
    model = Ref<Transform>(&transform());
    // Every vehicle's unlock button sells the next type; the last sells none.
    if (type != VehicleType::FuturisticJet) vConfig.type = VehicleType(int(type) + 1);
    // A ragdoll assigned in content wins; one on the same object is only the fallback.
    if (!ragdoll)
        if (Ragdoll* own = GetComponent<Ragdoll>()) ragdoll = Ref<Ragdoll>(own);
    // The rider binds to its bones' rest pose before any animation moves them.
    if (smr) smr->BindToCurrentPose();
    // Must happen before Start, whose ApplyVisualChanges indexes into mats.
    CollectMaterials();
}

// Both renderer kinds are handled as a MeshRenderer, so callers need no case of their own. The
// result is null when the chosen reference is unset, even if the other one is set.
MeshRenderer* Vehicle::MaterialRenderer() const {
    if (useSkinnedMr) return smr.Get();
    return mr.Get();
}

// Keeps the renderer's order, which is what VisualChange::matIndex counts in. It appends without
// clearing, so a second call would list the materials twice.
void Vehicle::CollectMaterials() {
    if (MeshRenderer* r = MaterialRenderer())
        for (const auto& m : r->materials()) mats.push_back(m);
}

void Vehicle::Start() {
    visualChangesIndex = ReadIntInRange(Platform::store, VisualChangeKey(type), 0, 0, kMaxVisualChangesIndex);
    ApplyVisualChanges();
    if (manAnim && !RoadMoving()) StartStanding(false);
}

void Vehicle::Update() {
    if (hasHumanAnimation && RoadMoving()) UpdateRiderAnimation();
    if (isGlowing) UpdateGlow();
}

void Vehicle::UpdateRiderAnimation() {
    if (!manAnim) return;
    // A rival's rider moves at the rival's own speed, the player's at the actual speed.
    float s = bot ? bot->speed : Speed::instance ? Speed::instance->actualSpeed : 0;
    float f = Mathf::InverseLerp(speedRange.x, speedRange.y, s);
    if (useBlendTree)
        manAnim->SetFloat("Blend", f);
    else
        manAnim->speed = Mathf::Lerp(animSpeedMultiplierRang.x, animSpeedMultiplierRang.y, f);
}

// Resetting the start time during a pulse begins it again from the resting bloom.
void Vehicle::Glow() {
    isGlowing = true;
    glowStartTime = float(Time::time);
}

// The bloom follows half a sine wave. At glowSpeed 4 and glowIntensity 4 it goes from 1 up to 5
// after 0.125 s and back to 1 after 0.25 s.
void Vehicle::UpdateGlow() {
    float c = Mathf::Clamp01((float(Time::time) - glowStartTime) * glowSpeed);
    float bloom = 1 + std::sin(c * Mathf::PI) * glowIntensity;
    for (auto& m : mats)
        if (m) m->SetFloat("_Bloom", bloom);
    // Cleared only after the write at c = 1, so the materials are left at a bloom of about 1 even
    // when a long frame skips the end of the pulse.
    if (c >= 1) isGlowing = false;
}

void Vehicle::ApplyVisualChanges() {
    // Change k (from 1) shows once 2k + 1 upgrades are bought.
    int shown = std::min(visualChangesIndex, 2 * int(visualChanges.size()) + 2);  // later purchases change nothing
    for (int i = 0; i < shown; ++i) {
        int k = i / 2;
        if (k < 1 || int(visualChanges.size()) < k) continue;
        const VisualChange& change = visualChanges[size_t(k - 1)];
        if (change.matIndex < 0 || change.matIndex >= int(mats.size()) || !mats[size_t(change.matIndex)]) continue;
        mats[size_t(change.matIndex)]->SetColor(change.col);
    }
}

// Relies on Start having loaded the count, since the value saved here replaces the stored one.
void Vehicle::UpdateVisualChanges() {
    ++visualChangesIndex;
    if (Platform::store) Platform::store->SetInt(VisualChangeKey(type), visualChangesIndex);
    ApplyVisualChanges();
}

void Vehicle::Jump() {
    if (jumper && jumper->anim) jumper->anim->Play("Jump");
}

void Vehicle::StartStanding(bool fromGate) {
    if (type == VehicleType::Humanoid && !fromGate) {
        if (manAnim) manAnim->Play("Standing");
    } else if (manAnim) {
        // Speed 0 holds the current pose; StartWalking sets it back to 1.
        manAnim->speed = 0;  // the rider freezes
    }
}

void Vehicle::StartWalking() {
    if (!manAnim) return;
    manAnim->speed = 1;
    if (type == VehicleType::Humanoid) manAnim->SetTrigger("Walk");
}

void Vehicle::SetMaterial(const std::shared_ptr<Material>& material) {
    if (!useSkinnedMr || !smr || !material) return;
    // The rider draws its own copy of the skin, so its glow and colour
    // changes stay on this vehicle; the copy takes the old one's place in mats.
    std::vector<std::shared_ptr<Material>> old = smr->materials();
    // Copying leaves the passed material untouched. The old list had to be read first, because
    // SetMaterials replaces it and the loop below needs it to find the entries to swap.
    auto skin = std::make_shared<Material>(*material);
    smr->SetMaterials({skin});
    for (auto& m : mats)
        for (const auto& o : old)
            if (m == o) m = skin;
    // The new copy has none of the upgrade colours yet. The swap kept the size and order of mats,
    // so each matIndex still points at the same slot.
    ApplyVisualChanges();
}

void Vehicle::UpdateJetColor(int colIndex) {
    if (type != VehicleType::FuturisticJet || jetColors.empty()) return;
    int n = int(jetColors.size());
    // The second modulus brings negative indices into range: with 3 textures, -1 gives 2 and 4
    // gives 1.
    int i = ((colIndex % n) + n) % n;
    if (mr)
        if (auto m = mr->material()) m->SetMainTexture(jetColors[size_t(i)]);
}

void Vehicle::UpdateCharacterUVs() {
    if (useSkinnedMr && smr) ApplyUV::GenerateUV(smr.Get());
}

void Vehicle::Launch(float force) {
    // 1.
    if (Movement::instance) Movement::instance->timeAtLaunch = float(Time::time);
    // 2. The vehicle stays where it is, free of the player object, and stops touching things.
    transform().SetParent(nullptr, true);
    if (Collider* c = GetComponent<Collider>()) c->SetEnabled(false);
    // 3. A separate rider for vehicles without their own.
    if (!hasHumanoid && humanoidRagdollPrefab) {
        GameObject* go = Instantiate(humanoidRagdollPrefab, Vector3(0, 0, 0), EulerDegrees({0, 180, 0}), nullptr);
        if (Ragdoll* r = go ? go->GetComponent<Ragdoll>() : nullptr) ragdoll = Ref<Ragdoll>(r);
        // The thrown rider wears the player's skin.
        SkinnedMeshRenderer* skin = go ? go->GetComponentInChildren<SkinnedMeshRenderer>() : nullptr;
        if (skin && Movement::instance && Movement::instance->selectedMaterial)
            skin->SetSharedMaterial(Movement::instance->selectedMaterial);
    }
    if (!ragdoll) return;
    // 4.-6. Limp, kept in the road's vertical plane, thrown forward and up.
    ragdoll->SetRagdollState(true);
    Rigidbody* hip = ragdoll->GetHip();
    if (hip) hip->constraints.freezePositionX = true;
    ragdoll->Velocity({0, kLaunchUpShare * force, force});
    // 7. The world bends around the flying rider.
    if (hip && Manager::instance) Manager::instance->curvatureOrigin = Ref<GameObject>(&hip->gameObject());
    if (hip && BendController::instance) BendController::instance->curveOrigin = Ref<GameObject>(&hip->gameObject());
    // 8.
    if (vessel) vessel->transform().SetParent(nullptr, true);
}

}  // namespace up
