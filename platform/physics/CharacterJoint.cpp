/*
 * Binds the twist and swing settings by name for content, on top of the fields of Joint; the
 * constraint itself is built from them in the physics world.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/content/Reflect.h"
#include "platform/physics/Rigidbody.h"

namespace up {

void CharacterJoint::Reflect(Reflector<CharacterJoint>& r) {
    r.Base<Joint>();
    r.Field("swingAxis", &CharacterJoint::swingAxis);
    r.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    r.Field("highTwistLimit", &CharacterJoint::highTwistLimit);
    r.Field("swing1Limit", &CharacterJoint::swing1Limit);
    r.Field("swing2Limit", &CharacterJoint::swing2Limit);
}

}  // namespace up
