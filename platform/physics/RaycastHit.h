// What Physics::Raycast reports about the nearest hit. The pointers are valid
// for the current frame only: keep a Ref if the hit must outlive it.
#pragma once

#include "platform/core/Types.h"

namespace up {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
    Vector3 point{0, 0, 0};          // world
    Vector3 normal{0, 0, 0};         // world, unit, facing the ray
    float distance = 0;              // from the ray origin, world units

    Transform* transform() const;    // the hit collider's transform
};

}  // namespace up
