// A ball joint with limits for ragdoll limbs: twist about `axis` between the
// low and high limits, swing about `swingAxis` up to swing1Limit and about
// the third axis (axis x swingAxis) up to swing2Limit. Angles in degrees.
#pragma once

#include "platform/physics/Joint.h"

namespace up {

class CharacterJoint : public Joint {
public:
    Vector3 swingAxis{0, 1, 0};  // default y, local direction
    float lowTwistLimit = -20;   // default -20 degrees
    float highTwistLimit = 70;   // default 70 degrees
    float swing1Limit = 40;      // default 40 degrees, about swingAxis
    float swing2Limit = 40;      // default 40 degrees, about the third axis

    static void Reflect(Reflector<CharacterJoint>& r);
};

}  // namespace up
