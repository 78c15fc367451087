// Ray casts and sphere overlaps: which colliders a query accepts.
#include "platform/physics/internal/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"

namespace up {

// The role decides where the pose comes from: the collider's own object, its group's pose times
// its child pose, or its body. A part goes through the body's Transform because the Bullet body's
// pose also contains `principal`, which WriteBack has to take out. `pose` is untouched when null
// is returned.
const ColRec* PhysicsWorld::Impl::PlacedShape(const Collider& c, btTransform& pose) const {
    ColRec* r = RecOf(c);
    if (!r || !r->shape || r->role == Role::None) return nullptr;
    if (r->object) pose = r->object->getWorldTransform();
    else if (r->group) pose = r->group->object.getWorldTransform() * r->group->compound.getChildTransform(r->child);
    else pose = FrameOf(*r->body->t, Vector3(0)).pose * r->local;
    return r;
}

// Reads trigger flag and layer from the component, not from the record's copies. With mask ~(1 <<
// 2), layer 2 fails and layer 3 passes.
bool PhysicsWorld::Impl::Accept(const ColRec& c, int layerMask, bool hitTriggers) {
    const Collider& comp = *c.comp;
    if (comp.IsMarkedForDestroy()) return false;
    if (comp.isTrigger && !hitTriggers) return false;
    int layer = comp.gameObject().layer;
    return layer >= 0 && layer < 32 && ((uint32_t(layerMask) >> layer) & 1u);
}

// One test covers a whole group, since its members were joined by equal trigger flag and layer.
bool PhysicsWorld::Impl::AcceptObject(const btCollisionObject* obj, int layerMask, bool hitTriggers) {
    auto* f = static_cast<const FilterInfo*>(obj->getUserPointer());
    if (!f) return false;
    if (f->kind == ObjKind::Collider) return Accept(*f->col, layerMask, hitTriggers);
    if (f->kind == ObjKind::Group)
        return (!f->trigger || hitTriggers) && ((uint32_t(layerMask) >> f->layer) & 1u);
    return !f->body->parts.empty();  // parts are checked one by one
}

}  // namespace up
