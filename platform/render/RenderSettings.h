// Scene-wide look: the sky material, fog and ambient light. Set from content
// by a RenderEnvironment component, or by code.
#pragma once

#include <memory>

#include "platform/core/Types.h"

namespace up {

class Material;

struct RenderSettings {
    // Drawn behind everything by cameras whose clearFlags is Skybox; a "Sky"
    // material. Null = those cameras clear to their background colour.
    static inline std::shared_ptr<Material> skybox;
    static inline bool fog = true;             // true, distance fog toward the horizon colour
    static inline float fogStart = 60;         // 60, world units from the camera where fog begins
    static inline float fogEnd = 220;          // 220, world units where it is complete
    static inline float fogStrength = 1;       // 1, how opaque complete fog is (0..1)
    // true: objects wholly beyond fogEnd are not drawn when fog is complete
    // (strength 1): they would show as fog colour only. Saves most of a long road.
    static inline bool cullFullyFogged = true;
    static inline bool fogColorFromSky = true;  // true = the sky's bottom colour (or the camera background)
    static inline Color fogColor{0.9f, 0.96f, 1, 1};  // used when fogColorFromSky is false
    static inline Color ambientSkyColor{0.55f, 0.58f, 0.63f, 1};     // ambient on faces turned up
    static inline Color ambientGroundColor{0.46f, 0.44f, 0.47f, 1};  // ambient on faces turned down

    // Back to the defaults above.
    static void Reset();
};

}  // namespace up
