// The sky of the game scene: one two-colour gradient per environment, chosen
// when the road is built.
#pragma once

#include <vector>

#include "platform/content/Reflect.h"

namespace up {

class Skybox : public Component {
public:
    static inline Ref<Skybox> instance;

    void Awake() override;
    // Makes entry `index` of the sky list the scene's sky.
    void ChangeSkybox(int index);

    static void Reflect(Reflector<Skybox>& r);
};

}  // namespace up
