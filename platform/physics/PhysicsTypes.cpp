/*
 * Registers the concrete physics components under the type names that content uses. Collider and
 * Joint are absent because they serve as bases: their fields arrive through the Base calls of the
 * derived types.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/content/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace up {

void RegisterPhysicsTypes() {
    RegisterType<Rigidbody>("Rigidbody");
    RegisterType<BoxCollider>("BoxCollider");
    RegisterType<SphereCollider>("SphereCollider");
    RegisterType<CapsuleCollider>("CapsuleCollider");
    RegisterType<MeshCollider>("MeshCollider");
    RegisterType<CharacterJoint>("CharacterJoint");
    RegisterType<HingeJoint>("HingeJoint");
}

}  // namespace up
