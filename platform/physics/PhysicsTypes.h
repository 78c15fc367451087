// Registers the physics components for content files: Rigidbody,
// BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
// CharacterJoint, HingeJoint. Call once at program start.
#pragma once

namespace up {

void RegisterPhysicsTypes();

}  // namespace up
