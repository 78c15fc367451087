/*
 * Publishes the shared instance, hides the speed lines at the start and gives callers two
 * controls: one joins their request with the manual-boost flag, the other sets the effect's
 * targets to zero.
 */
#include "game/player/Boost.h"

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
