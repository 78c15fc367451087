// Plans, spawns and drives the rival riders of a level.
#pragma once

#include "platform/content/Reflect.h"

namespace up {

class BotManager : public Component {
public:
    static inline Ref<BotManager> instance;

    void Awake() override;
    // Set-up step after the level length is known: places the rivals' markers.
    void StartMethod();

    static void Reflect(Reflector<BotManager>& r);
};

}  // namespace up
