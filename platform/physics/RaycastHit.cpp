/*
 * Looks the transform up through the hit collider; no collider gives null.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"

namespace up {

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace up
