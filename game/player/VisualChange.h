// One colour change of a vehicle that upgrades unlock: material `matIndex`
// of the vehicle's own materials takes colour `col`.
#pragma once

#include "platform/core/Types.h"

namespace up {

template <class T> class Reflector;

struct VisualChange {
    Color col = Color::White();
    int matIndex = 0;  // index into Vehicle::mats
    static void Reflect(Reflector<VisualChange>& r);
};

}  // namespace up
