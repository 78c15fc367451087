// Puts a scene's look into RenderSettings when it wakes: sky material, fog
// and ambient colours. One per scene; later changes go through RenderSettings.
#pragma once

#include <memory>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace up {

class RenderEnvironment : public Component {
public:
    std::shared_ptr<Material> skybox;                // null = keep the current one
    bool fog = true;                                 // true, distance fog on
    float fogStart = 60;                             // 60, world units
    float fogEnd = 220;                              // 220, world units
    float fogStrength = 1;                           // 1, 0..1
    bool fogColorFromSky = true;                     // true, fog takes the sky's bottom colour
    Color fogColor{0.9f, 0.96f, 1, 1};               // when fogColorFromSky is false
    Color ambientSkyColor{0.55f, 0.58f, 0.63f, 1};   // ambient from above
    Color ambientGroundColor{0.46f, 0.44f, 0.47f, 1};  // ambient from below

    void Awake() override { Apply(); }
    void Apply() const;

    static void Reflect(Reflector<RenderEnvironment>& r);
};

}  // namespace up
