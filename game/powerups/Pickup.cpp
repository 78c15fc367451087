/*
 * Runs a powerup gate from placement to removal. Setup fixes its distance, side and rainbow state;
 * Update then destroys it once it is passed or lies beyond the goal, and otherwise keeps a rainbow
 * gate's hue moving. Collide hands the gate to PowerupManager, which decides between a free
 * activation and an offer.
 */
#include "game/powerups/Pickup.h"

#include <cmath>

#include "game/finish/Goal.h"
#include "game/powerups/PowerupManager.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflect.h"
#include "platform/core/ColorUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

namespace up {

namespace {
constexpr float kRainbowSaturation = 0.95f, kRainbowValue = 0.95f;
}

void Pickup::Reflect(Reflector<Pickup>& r) {
    r.Field("rainbowSpeed", &Pickup::rainbowSpeed);
    // "type" names the component in content files, so the field goes by "powerupType" there.
    r.Field("powerupType", &Pickup::type);
    r.Field("positionParent", &Pickup::positionParent);
    r.Field("mr", &Pickup::mr);
    r.Field("anim", &Pickup::anim);
    r.Field("bg", &Pickup::bg);
    r.Field("img_RV", &Pickup::img_RV);
    r.Field("rvDisable", &Pickup::rvDisable);
}

void Pickup::Setup(float zPos, bool free, bool rainbow) {
    if (mr) mat = mr->material();
    isRainbow = rainbow;
    isFree = free;
    if (free && rvDisable) rvDisable->SetActive(false);
    // The root stays on the road's centre line; only the child positionParent is shifted sideways,
    // so both sides share the same root x.
    transform().SetPosition({0, 0, zPos});
    float side = Random::value() > 0.5f ? -kSideOffset : kSideOffset;
    if (positionParent) positionParent->transform().SetLocalPosition({side, 0, 0});
}

void Pickup::Update() {
    float z = transform().position().z;
    // 1. Passed: behind the rider.
    // 2. Beyond the finish line (the road can end closer than the gate).
    if (z < kBehindRider || (Goal::instance && z > Goal::instance->transform().position().z)) {
        Destroy(&gameObject());
        return;
    }
    // 3.
    if (isRainbow) {
        // With a speed of 0.5, time 3.5 gives 1.75 and so hue 0.75. The product is taken in double
        // to keep the fraction smooth at large times.
        float hue = float(std::fmod(Time::time * double(rainbowSpeed), 1.0));
        // fmod keeps the sign of its input, so a negative rainbowSpeed yields for example -0.25,
        // which becomes 0.75.
        if (hue < 0) hue += 1;
        Color c = HSVToRGB(hue, kRainbowSaturation, kRainbowValue);
        if (mat) mat->SetColor(c);
        if (img_RV) img_RV->color = c;
        if (bg) bg->color = c;
    }
}

void Pickup::Collide() {
    if (hasBeenCollected_) return;
    // Set before the call, so a repeated contact with the same gate cannot collect it twice.
    hasBeenCollected_ = true;
    if (PowerupManager::instance) PowerupManager::instance->CollectPowerup(this);
    else Log::ErrorOnce("Pickup.PowerupManager", "Pickup: no PowerupManager; the gate does nothing");
}

}  // namespace up
