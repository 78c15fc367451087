// Publishes named global shader values from content every frame (LateUpdate),
// e.g. a fixed world bend for a scene without a controller of its own:
//   {"type": "ShaderGlobals", "floats": [{"name": "_Curvature", "value": 0.002}],
//    "vectors": [{"name": "_ReferenceDirection", "value": [0, 0, 1, 0]}]}
#pragma once

#include <string>
#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"

namespace up {

struct ShaderGlobalFloat {
    std::string name;
    float value = 0;
    static void Reflect(Reflector<ShaderGlobalFloat>& r);
};

struct ShaderGlobalVector {
    std::string name;
    Vector4 value{0};
    static void Reflect(Reflector<ShaderGlobalVector>& r);
};

class ShaderGlobals : public Component {
public:
    std::vector<ShaderGlobalFloat> floats;
    std::vector<ShaderGlobalVector> vectors;

    void Awake() override { Publish(); }
    void LateUpdate() override { Publish(); }
    void Publish() const;

    static void Reflect(Reflector<ShaderGlobals>& r);
};

}  // namespace up
