// Scene queries and layer settings, on the current scene's PhysicsWorld.
// Queries run against the world as it is at the call: colliders created,
// enabled or moved earlier in the frame are seen, disabled and destroyed
// ones are not. Layer masks have one bit per layer (bit n = layer n).
#pragma once

#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/physics/AABox.h"
#include "platform/physics/RaycastHit.h"

namespace up {

class Collider;

class Physics {
public:
    static constexpr int kAllLayers = -1;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider on `layerMask` crossed by the ray within
    // `maxDistance`; triggers count when `hitTriggers`. `hit` may be null.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, RaycastHit* hit = nullptr, bool hitTriggers = true);
    // Every collider on `layerMask` that overlaps or touches the ball, in
    // creation order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers,
                                                bool hitTriggers = true);
    // How deep `a` sinks into `b` at their current poses, world units (0 when
    // apart or touching, or when either is not in the world); `direction`,
    // if given, gets the unit direction that moves `a` out.
    static float Penetration(const Collider& a, const Collider& b, Vector3* direction = nullptr);
    // Whether any collider on `layerMask` may touch `box`: false means a
    // query inside the box finds nothing there. Cheap (no sync of the world,
    // no Bullet), so a query that is usually empty can ask this first.
    static bool MayTouch(const AABox& box, int layerMask);

    // Layer collision matrix (shared by all worlds; takes effect at the next step).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static const std::string& LayerToName(int layer);
    // Mask of the named layers; unknown names are skipped (and logged once).
    static int GetMask(std::initializer_list<std::string_view> layerNames);

    // Gravity of the current scene's world, metres per second squared.
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
};

}  // namespace up
