/*
 * Binds the content keys of the unlock button; Vehicle::Awake later overwrites type, except on the
 * last vehicle.
 */
#include "game/player/VehicleButtonConfig.h"

#include "platform/content/Reflect.h"
#include "platform/ui/Sprite.h"

namespace up {

void VehicleButtonConfig::Reflect(Reflector<VehicleButtonConfig>& r) {
    r.Field("icon", &VehicleButtonConfig::icon);
    r.Field("cost", &VehicleButtonConfig::cost);
    r.Field("type", &VehicleButtonConfig::type);
}

}  // namespace up
