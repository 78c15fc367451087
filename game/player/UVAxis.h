// A coordinate axis of a mesh, used by the flat texture projection of rider
// meshes and by the skin shop's items.
#pragma once

#include "platform/core/Enum.h"

namespace up {

UPSHIFT_ENUM(UVAxis, X, Y, Z)

}  // namespace up
