/*
 * Adds a boost on top of the current speed and takes it away again. ShortBoost applies it through
 * StartBoosting, then starts TimerRoutine or flags the running one to refill its time; the routine
 * ends in StopBoosting. Movement's hasSpeedPowerup picks the factor and blocks both ShortBoost and
 * StopBoosting.
 */
#include "game/player/ManualBoost.h"

#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/player/Boost.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "platform/animation/Animator.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"

namespace up {

void ManualBoost::Reflect(Reflector<ManualBoost>& r) {
    r.Field("speedBoostMultiplier", &ManualBoost::speedBoostMultiplier);
    r.Field("speedPowerupMultiplier", &ManualBoost::speedPowerupMultiplier);
    r.Field("shortBoostLength", &ManualBoost::shortBoostLength);
    r.Method("ShortBoost", &ManualBoost::ShortBoost);
}

void ManualBoost::Awake() { instance = Ref<ManualBoost>(this); }

void ManualBoost::StartBoosting() {
    if (Manager::instance) Manager::instance->BoostSound();
    bool powerup = Movement::instance && Movement::instance->hasSpeedPowerup;
    // At a currentSpeed of 40, factor 1.5 adds 20 and factor 2 adds 40. The sum is assigned, not
    // accumulated, so repeated boosts do not stack.
    float f = powerup ? speedPowerupMultiplier : speedBoostMultiplier;
    // Computed from the target at the start (or restart); later target changes do not follow.
    if (Speed::instance) Speed::instance->addedBoostSpeed = (f - 1) * Speed::instance->currentSpeed;
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::MediumImpact);
    // While the timer runs, "BoostIn" has already been set, so a restart leaves the animator
    // alone.
    if (!timerIsActive && Movement::instance && Movement::instance->anim)
        Movement::instance->anim->SetTrigger("BoostIn");
    if (Boost::instance && Boost::instance->useSpeedLines) Boost::instance->speedLinesActiveFromManualBoost = true;
}

void ManualBoost::StopBoosting() {
    // To end the powerup's own boost, hasSpeedPowerup must be cleared before this call.
    if (Movement::instance && Movement::instance->hasSpeedPowerup) return;
    if (Movement::instance && Movement::instance->anim) Movement::instance->anim->SetTrigger("BoostOut");
    if (Speed::instance) Speed::instance->addedBoostSpeed = 0;
    if (Boost::instance && Boost::instance->useSpeedLines) Boost::instance->speedLinesActiveFromManualBoost = false;
}

void ManualBoost::ShortBoost() {
    if (Movement::instance && Movement::instance->hasSpeedPowerup) return;
    StartBoosting();
    // Tested after StartBoosting, which needs the flag as it was before this boost.
    if (!timerIsActive)
        StartCoroutine(TimerRoutine());
    else
        resetTimer = true;
}

Coroutine ManualBoost::TimerRoutine() {
    timerIsActive = true;
    float timer = shortBoostLength;
    // A negative length ends the boost without waiting a frame.
    if (timer < 0) {
        timerIsActive = false;
        StopBoosting();
        co_return;
    }
    for (;;) {
        if (resetTimer) {
            resetTimer = false;
            timer = shortBoostLength;
        }
        co_await NextFrame();
        timer -= Time::deltaTime;
        if (timer < 0) {
            // Cleared even if StopBoosting returns early for the powerup, so a later ShortBoost
            // can start a new timer.
            timerIsActive = false;
            StopBoosting();
            co_return;
        }
    }
}

}  // namespace up
