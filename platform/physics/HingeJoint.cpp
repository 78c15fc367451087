/*
 * Binds the limit switch and its two angles by name for content, on top of the fields of Joint.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/content/Reflect.h"
#include "platform/physics/Rigidbody.h"

namespace up {

void HingeJoint::Reflect(Reflector<HingeJoint>& r) {
    r.Base<Joint>();
    r.Field("useLimits", &HingeJoint::useLimits);
    r.Field("minLimit", &HingeJoint::minLimit);
    r.Field("maxLimit", &HingeJoint::maxLimit);
}

}  // namespace up
