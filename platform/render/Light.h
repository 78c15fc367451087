// A directional light: shines along its transform's +z. The renderer uses the
// first enabled one on an active object (one light per scene by design).
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Types.h"

namespace up {

UPSHIFT_ENUM(LightType, Directional)

class Light : public Component {
public:
    Light();
    ~Light() override;

    LightType type = LightType::Directional;  // Directional, the only kind
    Color color{1.0f, 0.97f, 0.92f, 1};       // warm white
    float intensity = 0.6f;                   // 0.6, multiplies color; with the default ambient a face
                                              // turned to the light shows its own colour

    // The light the renderer uses, or null.
    static Light* main();

    static void Reflect(Reflector<Light>& r);

    int renderListSlot_ = -1;  // RenderList bookkeeping
};

}  // namespace up
