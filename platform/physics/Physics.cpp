/*
 * Forwards static calls to two places: scene queries and gravity go to whichever world
 * PhysicsWorld::Current() returns at that moment, while layer names and the collision matrix go to
 * PhysicsSettings, which is shared by all worlds. Nothing is cached here, so the world is looked
 * up again on each query.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace up {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      RaycastHit* hit, bool hitTriggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask, bool hitTriggers) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, hitTriggers);
}

bool Physics::MayTouch(const AABox& box, int layerMask) { return PhysicsWorld::Current().MayTouch(box, layerMask); }

float Physics::Penetration(const Collider& a, const Collider& b, Vector3* direction) {
    return PhysicsWorld::Current().Penetration(a, b, direction);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsSettings::SetCollides(layerA, layerB, !ignore);
}

// A layer outside 0..31 reads as ignored, because PhysicsSettings::Collides answers false for it.
bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return !PhysicsSettings::Collides(layerA, layerB); }

int Physics::NameToLayer(std::string_view name) { return PhysicsSettings::LayerIndex(name); }

const std::string& Physics::LayerToName(int layer) { return PhysicsSettings::LayerName(layer); }

int Physics::GetMask(std::initializer_list<std::string_view> layerNames) {
    // Layers 0 and 4 give 1 | 16 = 17. Layer 31 sets the top bit, so the returned int is negative;
    // with no known name the mask is 0 and matches no layer.
    uint32_t mask = 0;
    for (std::string_view n : layerNames) {
        int l = PhysicsSettings::LayerIndex(n);
        if (l < 0) Log::ErrorOnce("layer-mask:" + std::string(n), "no physics layer is named \"" + std::string(n) + "\"");
        else mask |= 1u << l;
    }
    return int(mask);
}

Vector3 Physics::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Current().SetGravity(g); }

}  // namespace up
