#include "platform/render/BentHorizon.h"

#include <algorithm>
#include <cmath>

namespace up {

BentHorizon BentHorizon::Over(const WorldBend& bend, const Vector3& camera, float nearPlane, float height, Vector2 min,
                              Vector2 max) {
    BentHorizon h;
    h.bend = bend;
    h.height = height;
    h.min = min;
    h.max = max;
    const float k = bend.curvature, m = bend.margin;
    const bool overGround = camera.x >= min.x && camera.x <= max.x && camera.z >= min.y && camera.z <= max.y;
    h.cameraAhead = bend.Ahead(camera);
    const float rise = camera.y - (height - bend.Drop(h.cameraAhead));  // camera above the ground under it
    if (!(k > 0) || bend.sway != 0 || !overGround || !(rise > 2 * std::max(nearPlane, 0.0f))) return h;
    // The grazing line from the camera (c, y) touches the ground
    // height - k u^2 (u = d - margin) where its slope -2 k u equals the
    // line's: k u^2 - 2 k a u - (y - height) = 0 with a = c - margin.
    const float a = h.cameraAhead - m;
    const float u = a + std::sqrt(a * a + (camera.y - height) / k);
    h.tangentAhead = m + u;
    h.tangentHeight = height - k * u * u;
    h.slope = -2 * k * u;
    h.active = true;
    return h;
}

float BentHorizon::Boundary(float d) const {
    if (d <= tangentAhead) return height - bend.Drop(d);
    return tangentHeight + slope * (d - tangentAhead);
}

bool BentHorizon::Hides(const Bounds& bent) const {
    if (!active) return false;
    const Vector3 lo = bent.min(), hi = bent.max();
    if (lo.x < min.x || hi.x > max.x || lo.z < min.y || hi.z > max.y) return false;
    const float centre = bend.Ahead(bent.center);
    const float reach = std::fabs(bend.dir.x) * bent.extents.x + std::fabs(bend.dir.z) * bent.extents.z;
    const float nearEnd = centre - reach, farEnd = centre + reach;
    if (nearEnd <= cameraAhead) return false;
    // The boundary is concave (a flat run, the falling ground, then the
    // straight line of sight that leaves it along its slope), so over the
    // box's span it is lowest at one of the ends.
    return hi.y < std::min(Boundary(nearEnd), Boundary(farEnd));
}

}  // namespace up
