/*
 * Copies an unlock's price and vehicle type from its config, replacing whatever the fields held
 * before.
 */
#include "game/economy/VehicleButton.h"

namespace up {

void VehicleButton::Reflect(Reflector<VehicleButton>& r) {
    r.Field("type", &VehicleButton::type);
    r.Field("cost", &VehicleButton::cost);
}

void VehicleButton::Setup(const VehicleButtonConfig& config) {
    cost = config.cost;
    type = config.type;
}

}  // namespace up
