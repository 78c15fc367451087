// Project-wide physics settings: layer names, the 32x32 layer collision
// matrix and the default gravity, read from content/physics.json:
//     {
//       "gravity": [0, -9.81, 0],
//       "layers": ["Default", "TransparentFX", ...],   // index = layer, "" = unnamed
//       "ignoreCollisions": [["KnockedOff", "Player"]]  // pairs by name or number
//     }
// Layers not named in an ignore pair collide with every layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace up {

class PhysicsSettings {
public:
    static constexpr int kLayerCount = 32;

    // Reads <contentDir>/physics.json. On failure returns false with a one-line
    // `error` and leaves the defaults in place.
    static bool Load(const std::string& contentDir, std::string& error);
    static bool LoadFromText(const std::string& text, const std::string& fileName, std::string& error);
    // Defaults: every layer collides with every layer, the built-in names.
    static void Reset();

    static bool Collides(int layerA, int layerB);
    static void SetCollides(int layerA, int layerB, bool collide);
    static const std::string& LayerName(int layer);  // "" when unnamed or out of range
    static int LayerIndex(std::string_view name);    // -1 when no layer has that name

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    // Bumped by every change of the matrix; worlds refilter their pairs when it moves.
    static uint64_t revision();
};

}  // namespace up
