/*
 * Ties a collider's life to its scene's PhysicsWorld: enabling registers it, disabling or
 * destroying takes it out. The world sets world_ while it holds the collider, so the null checks
 * make repeated calls harmless, and bounds() falls back to an empty box at the object when there
 * is no world.
 */
#include "platform/physics/Collider.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace up {

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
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

void Collider::OnEnable() {
    if (!world_) PhysicsWorld::For(gameObject().scene()).Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::Reflect(Reflector<Collider>& r) { r.Field("isTrigger", &Collider::isTrigger); }

}  // namespace up
