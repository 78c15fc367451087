#include "game/player/Boost.h"

#include <cmath>

#include "game/player/CameraFollow.h"
#include "game/player/Movement.h"
#include "game/world/World.h"
#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"  // Camera::Reflect reads its targetTexture field

namespace up {

void Boost::Reflect(Reflector<Boost>& r) {
    r.Field("useSpeedLines", &Boost::useSpeedLines);
    r.Field("activationCurve", &Boost::activationCurve);
    r.Field("overallMultiplier", &Boost::overallMultiplier);
    r.Field("upAdjustSpeed", &Boost::upAdjustSpeed);
    r.Field("downAdjustSpeed", &Boost::downAdjustSpeed);
    r.Field("treadmillAmount", &Boost::treadmillAmount);
    r.Field("speedLines", &Boost::speedLines);
    r.Field("cam", &Boost::cam);
    r.Field("centerPos", &Boost::centerPos);
    r.Field("shiftDir", &Boost::shiftDir);
    r.Field("fovRange", &Boost::fovRange);
}

void Boost::Awake() { instance = Ref<Boost>(this); }

void Boost::Start() {
    if (speedLines) speedLines->SetActive(false);
}

namespace {
constexpr float kSpeedLinesFromTreadmill = 0.4f;  // desiredValue above which a treadmill shows the speed lines
constexpr float kSettleMargin = 0.005f;           // within this of the target, the target falls back to the contact's
}  // namespace

void Boost::Update() {
    // 1.
    if (canAddBoosts) TakeTreadmillInput();
    // 2.
    if (useSpeedLines)
        UpdateSpeedLines(desiredValue > kSpeedLinesFromTreadmill && World::instance && World::instance->isMoving);
    // 3.
    MoveTowardDesired(Time::deltaTime);
    // 4.-5.
    PlaceRig();
}

void Boost::TakeTreadmillInput() {
    float g = Movement::instance ? Movement::instance->GetTreadmillFactor() : 0;
    baseDesiredValue = g * treadmillAmount;
    if (g != 0) lastTreadmillFactor = g;
    if (std::fabs(baseDesiredValue) >= std::fabs(desiredValue)) desiredValue = baseDesiredValue;
}

void Boost::MoveTowardDesired(float dt) {
    if (currentValue == desiredValue || lastTreadmillFactor == 0) return;
    float c = currentValue, d = desiredValue;
    // Away from rest at the up rate (then the target falls back to what the
    // contact asks), back toward rest at the down rate; mirrored on backward strips.
    bool away = lastTreadmillFactor > 0 ? c < d : c > d;
    if (away) {
        c = Mathf::Lerp(c, d, upAdjustSpeed * dt);
        if (std::fabs(c) + kSettleMargin > std::fabs(d)) desiredValue = baseDesiredValue;
    } else {
        c = Mathf::Lerp(c, d, downAdjustSpeed * dt);
    }
    currentValue = c;
}

void Boost::PlaceRig() {
    float s = Mathf::Sign(currentValue);
    float a = activationCurve.Evaluate(std::fabs(currentValue));
    float L = s > 0 ? overallMultiplier.x : overallMultiplier.y;
    Vector3 dir = glm::length(shiftDir) > 0 ? glm::normalize(shiftDir) : Vector3(0, 0, 0);
    transform().SetPosition(centerPos - L * s * a * dir);
    // The flight camera owns the field of view once it follows the thrown rider.
    bool flightCamera = CameraFollow::instance && CameraFollow::instance->IsFollowing();
    if (cam && !flightCamera)
        cam->fieldOfView = Mathf::Lerp(fovRange.x, fovRange.y, Mathf::InverseLerp(0, 1, currentValue));
}

void Boost::UpdateSpeedLines(bool b) {
    // The flag wins over b, so a caller passing false cannot hide lines that a manual boost still
    // wants.
    if (speedLines) speedLines->SetActive(speedLinesActiveFromManualBoost || b);
}

void Boost::DisableBoosts() {
    // Only the targets drop here; currentValue is left where it stands.
    canAddBoosts = false;
    desiredValue = 0;
    baseDesiredValue = 0;
}

}  // namespace up
