// What a bent ground hides from a camera. The world bend lowers the ground
// ahead by curvature * (d - margin)^2 (WorldBend), so seen from above it the
// ground rolls over a horizon: everything wholly under the line of sight that
// grazes it there, or under the ground itself, cannot show. The frame planner
// skips such renderers, whose triangles a software rasteriser would otherwise
// set up and bin for nothing (coins and buildings beyond the horizon).
//
// The test is conservative: Hides says true only when every point of the box
// lies below that boundary and inside the ground's rectangle, so that each
// line of sight to it crosses the (opaque, drawn) ground first.
#pragma once

#include "platform/core/Types.h"
#include "platform/render/Mesh.h"
#include "platform/render/WorldBend.h"

namespace up {

struct BentHorizon {
    // A ground whose surface lies nowhere lower than `height` (world units,
    // before the bend) over the x-z rectangle [min, max], seen from `camera`
    // with its near clip plane at `nearPlane`. Inactive (hides nothing)
    // without a bend, with a sideways sway, or when the camera is not over the
    // ground by more than twice its near plane (a line of sight must meet the
    // ground where the ground is drawn, beyond that plane).
    static BentHorizon Over(const WorldBend& bend, const Vector3& camera, float nearPlane, float height, Vector2 min,
                            Vector2 max);

    // True when every point of `bent`, a box already bent (WorldBend::Bend),
    // is hidden by the ground.
    bool Hides(const Bounds& bent) const;
    // Lowest height a point `d` ahead of the bend's origin can show at (the
    // ground up to the horizon, then the grazing line of sight).
    float Boundary(float d) const;

    bool active = false;
    WorldBend bend;
    float height = 0;          // the ground, before the bend
    Vector2 min{0}, max{0};    // its x-z rectangle
    float cameraAhead = 0;     // the camera's distance ahead of the origin
    float tangentAhead = 0;    // where the line of sight grazes the ground
    float tangentHeight = 0;   // the ground's height there
    float slope = 0;           // of that line, height per unit ahead (<= 0)
};

}  // namespace up
