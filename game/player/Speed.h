// The player's speed in mph, and the small readout above the vehicle. Three
// layers: the upgrade target (currentSpeed), the momentary target that adds
// boost and treadmill, and the actual speed that glides toward it.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Text;

class Speed : public Component {
public:
    static inline Ref<Speed> instance;

    // Largest saved "SpeedMultiplier" taken as it is: some ten times what
    // buying every upgrade of every vehicle gives. Beyond it the save is
    // damaged and the speed (and with it the level length) would be absurd.
    static constexpr float kMaxMultiplier = 5000;

    // Tuning (content).
    float scalingMultiplier = 4;     // 4, mph of target per 1.0 of currentMultiplier (one upgrade step = half)
    float speedAcceleration = 1.5f;  // 1.5, rate per second of following the momentary target after the start
    float startAcceleration = 3;     // 3, rate per second of following the target during the start phase
    float treadmillSlowingFactor = 0.3f;  // 0.3, share of the target a treadmill adds (forward) or removes (backward)
    Ref<Text> txt_Speed;             // the readout text
    Ref<Animator> anim_SpeedDisplay; // the readout's animator, state "Glow"
    Ref<Transform> speedDisplay;     // the readout object; rides on the current vehicle
    float baseSpeed = 20;            // 20, mph target with no upgrades

    // State.
    float currentSpeed = 0;          // mph target from upgrades (the scene's value until the first ApplySpeed)
    float actualSpeed = 0;           // mph now
    float currentMultiplier = 0;     // upgrade steps x 0.5; saved as "SpeedMultiplier"
    float addedBoostSpeed = 0;       // mph of a running boost (written by ManualBoost)

    void Awake() override;
    void Update() override;

    // currentSpeed := base + multiplier x scaling; saves the multiplier.
    void ApplySpeed();
    // One upgrade step (+0.5), applied; `instant` jumps the actual speed too.
    void IncreaseSpeed(bool instant);
    // mph one upgrade step adds.
    float GetSpeedIncrease() const;
    // base + multiplier x scaling, applied or not.
    float GetUnappliedCurrentSpeed() const;
    // Re-parents the readout (world position kept) and centres its local x.
    void SetSpeedDisplay(Transform* newParent);
    // Plays the readout's "Glow".
    void SpeedDisplayGlow();

    // "12.3 mph": one decimal and the unit.
    static std::string SpeedText(float mph);

    float GetDesiredCombinedSpeed() const { return desiredCombinedSpeed; }
    bool IsStartAccelerationComplete() const { return startAccelerationComplete; }

    static void Reflect(Reflector<Speed>& r);

private:
    void UpdateSpeed();
    void UpdateReadout();

    float desiredCombinedSpeed = 0;        // mph, momentary target
    bool startAccelerationComplete = false;  // the start phase ended (once per scene)
    float addedTreadmillSpeed = 0;         // mph, treadmill part this frame
};

}  // namespace up
