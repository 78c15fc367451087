/*
 * Keeps the player's speed and its readout up to date. Each frame the upgrade target, boost and
 * treadmill share are summed into a momentary target, the actual speed moves a fraction of the way
 * toward it, and the readout shows the result. A separate start phase with its own rate runs first
 * and, once complete, is not entered again by this code. Upgrades change currentMultiplier, which
 * reaches currentSpeed only through ApplySpeed.
 */
#include "game/player/Speed.h"

#include <cmath>

#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"  // Camera::Reflect reads its targetTexture field
#include "platform/ui/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SavedRange.h"

namespace up {

namespace {
// Below this upgrade target (mph) there is nothing to accelerate into.
constexpr float kNoStartPhaseBelow = 3;
// The start phase ends once the actual speed is this close (mph) to the full target.
constexpr float kStartPhaseDoneWithin = 1;
}  // namespace

void Speed::Reflect(Reflector<Speed>& r) {
    r.Field("scalingMultiplier", &Speed::scalingMultiplier);
    r.Field("speedAcceleration", &Speed::speedAcceleration);
    r.Field("startAcceleration", &Speed::startAcceleration);
    r.Field("treadmillSlowingFactor", &Speed::treadmillSlowingFactor);
    r.Field("txt_Speed", &Speed::txt_Speed);
    r.Field("anim_SpeedDisplay", &Speed::anim_SpeedDisplay);
    r.Field("speedDisplay", &Speed::speedDisplay);
    r.Field("baseSpeed", &Speed::baseSpeed);
    r.Field("currentSpeed", &Speed::currentSpeed);
}

// The saved multiplier is loaded here but not applied: currentSpeed keeps its content value until
// ApplySpeed runs.
void Speed::Awake() {
    instance = Ref<Speed>(this);
    actualSpeed = 0;
    desiredCombinedSpeed = currentSpeed;
    currentMultiplier = ReadFloatInRange(Platform::store, SaveKeys::kSpeedMultiplier, 0, 0, kMaxMultiplier);
}

void Speed::Update() {
    UpdateSpeed();
    UpdateReadout();
}

void Speed::UpdateSpeed() {
    float factor = Movement::instance ? Movement::instance->GetTreadmillFactor() : 0;
    // The share is taken from the upgrade target alone, without boost: at 40 mph, factor 1 and 0.3
    // add 12, factor -1 takes 12 away.
    addedTreadmillSpeed = factor * treadmillSlowingFactor * currentSpeed;
    desiredCombinedSpeed = currentSpeed + addedBoostSpeed + addedTreadmillSpeed;

    const float dt = Time::deltaTime;
    if (startAccelerationComplete) {
        // Moves by a share of the remaining gap, so the approach slows down: from 20 toward 40 at
        // rate 1.5 and a 0.02 s frame, the step is 3% of 20, giving 20.6.
        if (actualSpeed != desiredCombinedSpeed)
            actualSpeed = Mathf::Lerp(actualSpeed, desiredCombinedSpeed, speedAcceleration * dt);
        return;
    }
    // Tests the speed computed from the multiplier, not currentSpeed, which may still hold the
    // content value.
    if (GetUnappliedCurrentSpeed() < kNoStartPhaseBelow) {
        startAccelerationComplete = true;
        return;
    }
    if (actualSpeed < desiredCombinedSpeed) {
        // While starting, the treadmill's share is left out of the target.
        desiredCombinedSpeed = currentSpeed + addedBoostSpeed;
        actualSpeed = Mathf::Lerp(actualSpeed, desiredCombinedSpeed, startAcceleration * dt);
        // The treadmill part left out above is added back for this test. With no treadmill and a
        // target of 40, the phase ends once the speed passes 39.
        if (std::fabs(actualSpeed - (desiredCombinedSpeed + addedTreadmillSpeed)) < kStartPhaseDoneWithin)
            startAccelerationComplete = true;
    }
}

void Speed::UpdateReadout() {
    if (txt_Speed) {
        txt_Speed->text = SpeedText(actualSpeed);
        // A readout of a road standing still (menu, tutorial hint, an open offer) says nothing: hidden.
        const bool moving = World::instance && World::instance->isMoving;
        if (txt_Speed->enabled() != moving) txt_Speed->SetEnabled(moving);
    }
    // Forward axis from the camera to the readout keeps its face to the camera.
    Camera* cam = Camera::main();
    if (!speedDisplay || !cam) return;
    Vector3 dir = speedDisplay->position() - cam->transform().position();
    // A readout practically at the camera gives no direction, and normalizing would divide by
    // nearly zero.
    if (glm::length(dir) < 1e-5f) return;
    dir = glm::normalize(dir);
    // Looking almost straight up or down, the y axis would be parallel to the view direction and
    // leave the rotation undefined, so z serves as up.
    Vector3 up = std::fabs(dir.y) > 0.999f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    speedDisplay->SetRotation(glm::quatLookAtLH(dir, up));
}

// With base 20, scaling 4 and multiplier 1.5 the target becomes 26. The actual speed is left to
// glide there in later updates.
void Speed::ApplySpeed() {
    currentSpeed = GetUnappliedCurrentSpeed();
    desiredCombinedSpeed = currentSpeed;
    if (Platform::store) Platform::store->SetFloat(SaveKeys::kSpeedMultiplier, currentMultiplier);
}

void Speed::IncreaseSpeed(bool instant) {
    currentMultiplier += 0.5f;
    ApplySpeed();
    // Must follow ApplySpeed, which has just computed the new currentSpeed.
    if (instant) actualSpeed = currentSpeed;
}

// The 0.5 has to match the step in IncreaseSpeed; with scaling 4 one step is worth 2 mph.
float Speed::GetSpeedIncrease() const { return scalingMultiplier * 0.5f; }

float Speed::GetUnappliedCurrentSpeed() const { return baseSpeed + currentMultiplier * scalingMultiplier; }

void Speed::SetSpeedDisplay(Transform* newParent) {
    if (!speedDisplay || !newParent) return;
    speedDisplay->SetParent(newParent, true);
    // Read after the re-parenting, so the values are relative to the new parent; y and z are kept.
    Vector3 p = speedDisplay->localPosition();
    p.x = 0;
    speedDisplay->SetLocalPosition(p);
}

void Speed::SpeedDisplayGlow() {
    if (anim_SpeedDisplay) anim_SpeedDisplay->Play("Glow");
}

std::string Speed::SpeedText(float mph) { return FormatF1(mph) + " mph"; }

}  // namespace up
