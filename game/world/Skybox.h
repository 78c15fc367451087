// The sky of the game scene: one "Sky" material (a two-colour gradient) per
// environment, chosen when the road is built. Fog takes the sky's bottom colour.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Material;

class Skybox : public Component {
public:
    static inline Ref<Skybox> instance;

    std::vector<std::shared_ptr<Material>> skyboxes;  // one per environment, at least environmentsCount

    void Awake() override;
    // Makes entry `index` of skyboxes the scene's sky; an index outside the
    // list keeps the current sky (logged once).
    void ChangeSkybox(int index);

    static void Reflect(Reflector<Skybox>& r);
};

}  // namespace up
