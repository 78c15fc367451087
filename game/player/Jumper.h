// The part of a vehicle that leaves the ground on a ramp. Its animator's
// "Jump" state lifts it and calls LandJump (an animation event) on landing,
// which pays the ramp reward. It also carries the speed readout.
#pragma once

#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;

class Jumper : public Component {
public:
    Ref<Animator> anim;  // animator with the state "Jump"; the jump's landing event calls LandJump

    // Landing of a ramp jump: back to rest, interstitial check, ramp coins
    // with a pop-up, success haptic. Called by the "Jump" clip's event only.
    void LandJump();
    // Animation event of wheeled vehicles' landings: the skid lines among
    // this jumper's children draw for the event's text parameter in seconds.
    void ShowSkidlines(const std::string& seconds);

    static void Reflect(Reflector<Jumper>& r);
};

}  // namespace up
