// Places the level's powerup gates and runs the powerup effects.
#pragma once

#include "platform/content/Reflect.h"

namespace up {

class PowerupManager : public Component {
public:
    static inline Ref<PowerupManager> instance;

    void Awake() override;
    // Set-up step after the road exists: places the level's gates.
    void StartMethod();

    static void Reflect(Reflector<PowerupManager>& r);
};

}  // namespace up
