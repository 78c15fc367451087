// Speed boosts: a short one after a knock-off or an upgrade, and the lasting
// one of the speed powerup. Raises Speed::addedBoostSpeed, plays the boost
// sound, pulses haptics and sets "BoostIn"/"BoostOut" on Movement::anim.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class ManualBoost : public Component {
public:
    static inline Ref<ManualBoost> instance;

    float speedBoostMultiplier = 1.5f;    // 1.5, a short boost adds (factor - 1) x target speed
    float speedPowerupMultiplier = 2;     // 2, factor when the speed powerup is already active
    float shortBoostLength = 2;           // 2, seconds of a short boost

    void Awake() override;

    void StartBoosting();
    // Ends a boost unless the speed powerup is active.
    void StopBoosting();
    // A boost of shortBoostLength seconds; a running one restarts at full length.
    void ShortBoost();

    static void Reflect(Reflector<ManualBoost>& r);

private:
    Coroutine TimerRoutine();
    bool timerIsActive = false;
    bool resetTimer = false;
};

}  // namespace up
