/*
 * Registers a joint with its scene's PhysicsWorld when enabled and removes it when disabled or
 * destroyed. The world sets world_ while it holds the joint, which keeps both calls from running
 * twice.
 */
#include "platform/physics/Joint.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace up {

Joint::~Joint() {
    if (world_) world_->Unregister(*this);
}

void Joint::OnEnable() {
    if (!world_) PhysicsWorld::For(gameObject().scene()).Register(*this);
}

void Joint::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Joint::Reflect(Reflector<Joint>& r) {
    r.Field("connectedBody", &Joint::connectedBody);
    r.Field("anchor", &Joint::anchor);
    r.Field("axis", &Joint::axis);
    r.Field("enableCollision", &Joint::enableCollision);
}

}  // namespace up
