// How Rigidbody::AddForce reads its vector.
//   Force          newtons, spread over the next step (depends on mass)
//   Acceleration   metres per second squared over the next step (mass ignored)
//   Impulse        newton-seconds at once (depends on mass)
//   VelocityChange metres per second at once (mass ignored)
#pragma once

#include "platform/core/Enum.h"

namespace up {

UPSHIFT_ENUM(ForceMode, Force, Acceleration, Impulse, VelocityChange)

}  // namespace up
