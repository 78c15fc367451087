// One vehicle's row container: which vehicle it serves and its upgrade
// buttons in config order (the video upgrade walks them).
#pragma once

#include <vector>

#include "game/player/VehicleType.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class ShopButton;

class VehicleStage : public Component {
public:
    VehicleType type = VehicleType::Humanoid;
    std::vector<Ref<ShopButton>> upgradeButtons;

    static void Reflect(Reflector<VehicleStage>& r);
};

}  // namespace up
