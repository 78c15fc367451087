#include "game/world/Coin.h"

#include <cmath>

#include "game/economy/Money.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace up {

void Coin::Reflect(Reflector<Coin>& r) {
    r.Field("sparkleEffect", &Coin::sparkleEffect);
    r.Field("mr", &Coin::mr);
    r.Field("rotationSpeed", &Coin::rotationSpeed);
    r.Field("glowSpeed", &Coin::glowSpeed);
    r.Field("glowIntensity", &Coin::glowIntensity);
    r.Field("magnetDist", &Coin::magnetDist);
    r.Field("magnetSpeed", &Coin::magnetSpeed);
    r.Field("magnetCurve", &Coin::magnetCurve);
    r.Method("Popout", &Coin::Popout);
}

void Coin::Start() {
    // Own instances, so the glow of one coin never lights the others. They
    // still draw in one batch: only "_Bloom" differs.
    if (mr) mats_ = mr->materials();
}

void Coin::Update() {
    MagnetPull();
    SpinAndGlow();
}

void Coin::MagnetPull() {
    if (!Movement::instance || !Movement::instance->hasMagnetPowerup || !Movement::instance->currentVehicle) return;
    const Vector3 P = Movement::instance->currentVehicle->transform().position();
    const Vector3 C = transform().position();
    if (!(std::fabs(C.x - P.x) < magnetDist.x && std::fabs(C.z - P.z) < magnetDist.y && progress_ < 1)) return;
    if (!setStartPoint_) {
        // Fixed once: the coin closes in on the moving player along the curve.
        setStartPoint_ = true;
        magnetStartPos_ = C;
    }
    progress_ += Time::deltaTime * magnetSpeed;
    float k = Mathf::Clamp01(magnetCurve.Evaluate(progress_));
    Vector3 pos = magnetStartPos_ + (P - magnetStartPos_) * k;
    pos.y = 0;
    transform().SetPosition(pos);
}

void Coin::SpinAndGlow() {
    if (Movement::instance && Movement::instance->hasCoinFrenzyPowerup) {
        transform().Rotate({0, rotationSpeed * Time::deltaTime, 0});
        turned_ = true;
        float q = Mathf::PingPong(float(Time::time) * glowSpeed, 1);
        SetBloom(1 + std::sin(Mathf::PI * q) * glowIntensity);
    } else {
        // Coins turned at random during coin frenzy straighten when it ends
        // (once: a straight coin is left alone, so nothing moves for nothing).
        if (turned_) transform().SetRotation(Quaternion(1, 0, 0, 0));
        turned_ = false;
        SetBloom(1);
    }
}

void Coin::SetBloom(float value) {
    if (value == bloom_) return;
    bloom_ = value;
    for (auto& m : mats_)
        if (m) m->SetFloat(Material::kBloom(), value);
}

void Coin::Popout() {
    if (Manager::instance) Manager::instance->CoinSound();
    const Vector3 pos = transform().position();
    bool popupBlocked = Money::instance && Money::instance->offlineEarningsPopupActive;
    // The pop-up rises over the rider who took the coin rather than beside it,
    // so that a row of coins reads as one column of "+1"s.
    if (Movement::instance && Movement::instance->canMove && !popupBlocked && UIManager::instance) {
        const Vehicle* rider = Movement::instance->currentVehicle.Get();
        UIManager::instance->CoinPopup(rider ? rider->transform().position() : pos, 1, true, "");
    }
    // No parent: the sparkle stays where the coin was while the road moves on.
    Instantiate(sparkleEffect, pos + Vector3(0, 0.7f, 0), Quaternion(1, 0, 0, 0), nullptr);
    Destroy(&gameObject());
}

}  // namespace up
