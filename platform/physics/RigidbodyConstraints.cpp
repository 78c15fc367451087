/*
 * Registers the six axis flags with the content reader under fixed names; content looks them up by
 * these strings, so renaming one here breaks files that already use the old key.
 */
#include "platform/physics/RigidbodyConstraints.h"

#include "platform/content/Reflect.h"

namespace up {

void RigidbodyConstraints::Reflect(Reflector<RigidbodyConstraints>& r) {
    r.Field("freezePositionX", &RigidbodyConstraints::freezePositionX);
    r.Field("freezePositionY", &RigidbodyConstraints::freezePositionY);
    r.Field("freezePositionZ", &RigidbodyConstraints::freezePositionZ);
    r.Field("freezeRotationX", &RigidbodyConstraints::freezeRotationX);
    r.Field("freezeRotationY", &RigidbodyConstraints::freezeRotationY);
    r.Field("freezeRotationZ", &RigidbodyConstraints::freezeRotationZ);
}

}  // namespace up
