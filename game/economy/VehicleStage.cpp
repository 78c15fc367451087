/*
 * Registers only the stage's vehicle type; ShopGenerator fills the button list at run time.
 */
#include "game/economy/VehicleStage.h"

#include "game/economy/ShopButton.h"
#include "platform/content/Reflect.h"

namespace up {

void VehicleStage::Reflect(Reflector<VehicleStage>& r) { r.Field("type", &VehicleStage::type); }

}  // namespace up
