// Builds a FramePlan from a scene on the CPU: cameras in depth order, visible
// renderers sorted into instanced batches, line and particle geometry merged
// per material. No GL. Internal to the renderer (and its tests).
#pragma once

#include <glm/vec2.hpp>

#include "platform/render/FramePlan.h"

namespace up {

class Scene;

class FramePlanner {
public:
    static void Build(Scene& scene, FramePlan& out);

    // Stand-ins for missing materials.
    static const Material& DefaultMaterial();          // white "Lit"
    static const Material& DefaultLineMaterial();      // white "Line", alpha blended
    static const Material& DefaultParticleMaterial();  // soft additive dots
};

}  // namespace up
