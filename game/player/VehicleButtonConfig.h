// The unlock of the vehicle that follows this one (designer data of the
// vehicle, read by the vehicle button): its price and icon. `type` is set
// from the owning vehicle when it is created (its type + 1).
#pragma once

#include <memory>

#include "game/player/VehicleType.h"

namespace up {

class Sprite;
template <class T> class Reflector;

struct VehicleButtonConfig {
    std::shared_ptr<Sprite> icon;                 // the next vehicle's icon
    int cost = 0;                                 // coins to unlock it
    VehicleType type = VehicleType::Hoverboard;   // the vehicle the purchase unlocks
    static void Reflect(Reflector<VehicleButtonConfig>& r);
};

}  // namespace up
