/*
 * Registers the button's text and icon with the reflector, each under its own member name.
 */
#include "game/player/ShopButtonConfig.h"

#include "platform/content/Reflect.h"
#include "platform/ui/Sprite.h"

namespace up {

void ShopButtonConfig::Reflect(Reflector<ShopButtonConfig>& r) {
    r.Field("upgradeName", &ShopButtonConfig::upgradeName);
    r.Field("icon", &ShopButtonConfig::icon);
}

}  // namespace up
