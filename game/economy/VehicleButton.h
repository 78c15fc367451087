// The button at the end of a vehicle's upgrade row that unlocks the next
// vehicle. This first version carries the price and the type it sells, which
// the controller reads as the next vehicle's price (offline earnings scale
// with it); buying through it comes with the upgrade buttons.
#pragma once

#include "game/player/VehicleButtonConfig.h"
#include "platform/content/Reflect.h"

namespace up {

class VehicleButton : public Component {
public:
    VehicleType type = VehicleType::Hoverboard;  // the vehicle this button unlocks
    int cost = 0;                                // unlock price in coins

    void Setup(const VehicleButtonConfig& config);
    int GetCurrentCost() const { return cost; }

    static void Reflect(Reflector<VehicleButton>& r);
};

}  // namespace up
