// One upgrade button of a vehicle's shop row (designer data of the vehicle,
// read by the shop builder): the button is named upgradeName + " Button".
#pragma once

#include <memory>
#include <string>

namespace up {

class Sprite;
template <class T> class Reflector;

struct ShopButtonConfig {
    std::string upgradeName;       // e.g. "Speed"
    std::shared_ptr<Sprite> icon;  // the button's icon
    static void Reflect(Reflector<ShopButtonConfig>& r);
};

}  // namespace up
