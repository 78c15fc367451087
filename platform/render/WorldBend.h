// The world bend every world shader applies to vertex positions, done on the
// CPU from the same published globals ("_CurveOrigin", "_ReferenceDirection",
// "_Curvature", "_FlatMargin", "_Scale", "_HorizonWaveFrequency").
//
// Anything placed on screen at a world position (an interface label over a
// tile, a coin pop-up, the speed readout, a marker over a rival) projects the
// bent point, so it sits where the bent world is drawn:
//     Vector3 s = WorldBend::ScreenPoint(*cam, worldPoint);
// which is cam.WorldToScreenPoint(WorldBend::Current().Apply(worldPoint)).
// A point its owner already lowered by the same drop (e.g. by Manager.Bend)
// must be projected plainly, not bent twice.
//
// The values are those published last (the frame's controller runs in Update),
// so a LateUpdate placement matches the frame about to be drawn.
#pragma once

#include "platform/core/Types.h"

namespace up {

class Camera;
struct Bounds;

struct WorldBend {
    Vector3 origin{0};        // "_CurveOrigin".xyz
    Vector3 dir{0, 0, 1};     // "_ReferenceDirection" on the ground plane, unit; +z when unset
    float curvature = 0;      // "_Curvature", drop per square world unit beyond the margin
    float margin = 0;         // "_FlatMargin", world units ahead of the origin that stay flat
    float sway = 0;           // "_Scale".x, sideways sway per unit of drop
    float waveFrequency = 0;  // "_HorizonWaveFrequency", radians per world unit beyond the margin

    // The bend as published now; flat when nothing was published.
    static WorldBend Current();
    // The published bend applied to `world`, projected by `cam` (pixels, z = depth).
    static Vector3 ScreenPoint(const Camera& cam, const Vector3& world);

    // Distance of `p` ahead of the origin along the reference direction.
    float Ahead(const Vector3& p) const;
    // How far a point `d` ahead of the origin is lowered: curvature * (d - margin)^2 beyond the margin, else 0.
    float Drop(float d) const;
    // Where the shaders draw the world point `p`.
    Vector3 Apply(const Vector3& p) const;
    // A box that holds every point of `b` once bent: lowered by the drops at
    // its near and far ends along the direction, widened by the sway at most.
    Bounds Bend(const Bounds& b) const;
};

}  // namespace up
