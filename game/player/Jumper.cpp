/*
 * Settles a ramp landing and forwards skid-line events to a child's Skidline. The reward is
 * Movement's base coins scaled by Money's multiplier, and each singleton is tested before use, so
 * a scene without one skips just that part.
 */
#include "game/player/Jumper.h"

#include <cmath>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/player/Movement.h"
#include "game/player/Skidline.h"
#include "game/ui/UIManager.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflect.h"
#include "platform/core/Random.h"

namespace up {

void Jumper::Reflect(Reflector<Jumper>& r) {
    r.Field("anim", &Jumper::anim);
    r.Method("LandJump", &Jumper::LandJump);
    r.Method("ShowSkidlines", &Jumper::ShowSkidlines);
}

void Jumper::ShowSkidlines(const std::string& seconds) {
    if (Skidline* s = GetComponentInChildren<Skidline>()) s->ShowSkidlinesEvent(seconds);
}

void Jumper::LandJump() {
    // Goes first because the pop-up below takes its place from this transform's world position.
    transform().SetLocalPosition({0, 0, 0});
    if (Ads::instance) Ads::instance->CheckInterstitialDue(InterstitialType::Midroll);
    float multiplier = Money::instance ? Money::instance->currentMultiplier : 1;
    int reward = Movement::instance ? Movement::instance->rampCoinReward : 0;
    // Rounded down once, so AddCoins and the pop-up get the same whole number: 10 coins at
    // multiplier 1.25 make 12.5, passed on as 12.
    int amount = int(std::floor(multiplier * float(reward)));
    if (Money::instance) Money::instance->AddCoins(float(amount), false, false);
    // Random::Range(int, int) excludes the upper end: 0 or 1, equal chance.
    const char* phrase = Random::Range(0, 2) == 0 ? "Nice One! " : "Wow! ";
    if (UIManager::instance) UIManager::instance->CoinPopup(transform().position(), amount, false, phrase);
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
    if (Manager::instance) Manager::instance->CueSound(SoundCue::Land);
}

}  // namespace up
