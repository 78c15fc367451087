/*
 * Keeps a collider registered with its physics world while enabled and answers where its shape
 * stands. OnEnable registers; OnDisable or destruction unregisters, with `world_` telling which
 * state holds. bounds asks the world, while ShapeBounds computes from geometry and transform
 * alone.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/BulletShapes.h"
#include "platform/physics/internal/PhysicsRecords.h"

namespace up {

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Climbs from this object to the root, so the nearest level wins; a disabled body or one
    // marked for destruction is passed over and the climb goes on.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->IsMarkedForDestroy() && rb->isActiveAndEnabled())
                return rb;
    return nullptr;
}

AABox Collider::bounds() const {
    if (!world_) return {transform().position(), Vector3(0)};
    return world_->Bounds(*this);
}

AABox Collider::ShapeBounds() const {
    // Placed as the world places it: at the geometry's centre, turned by the
    // object's rotation, sized by its scale (PhysicsRecords.h FrameOf).
    const ColliderGeometry g = geometry();
    WorldFrame frame = FrameOf(transform(), g.center);
    AABox local = BulletShapes::LocalBox(g, frame.scale);
    const btMatrix3x3& basis = frame.pose.getBasis();
    Vector3 center = bt::FromBt(frame.pose * bt::ToBt(local.center)), extents(0);
    // Absolute basis values keep the turned box enclosed: extents (2, 1, 1) turned 90 degrees
    // about z become (1, 2, 1).
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) extents[row] += std::abs(basis[row][col]) * local.extents[col];
    return {center, extents};
}

void Collider::OnEnable() {
    if (!world_) PhysicsWorld::For(gameObject().scene()).Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::Reflect(Reflector<Collider>& r) { r.Field("isTrigger", &Collider::isTrigger); }

}  // namespace up
