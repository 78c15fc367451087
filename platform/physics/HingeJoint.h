// A hinge about `axis` through `anchor` (knees, elbows, doors), optionally
// limited to minLimit..maxLimit degrees from the rest pose.
#pragma once

#include "platform/physics/Joint.h"

namespace up {

class HingeJoint : public Joint {
public:
    bool useLimits = false;  // default false: turns freely
    float minLimit = -90;    // default -90 degrees
    float maxLimit = 90;     // default 90 degrees

    static void Reflect(Reflector<HingeJoint>& r);
};

}  // namespace up
