// Records of the physics world: Bullet membership, pair filters, registration of
// components, the roles of colliders and the groups of static colliders.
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

// The matrix revision is noted at creation, so only later changes of the matrix look new to this
// world. Gravity is copied from the settings here and can then differ per world.
PhysicsWorld::Impl::Impl(PhysicsWorld* s) : self(s) {
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    world.setForceUpdateAllAabbs(false);  // static objects are updated when they move
    broadphase.m_deferedcollide = true;   // one tree-against-tree pass per step beats a query per moved proxy
    world.setGravity(ToBt(PhysicsSettings::gravity()));
    matrixRevision = PhysicsSettings::revision();
}

// Everything leaves the Bullet world before its memory goes: constraints first, since they refer
// to bodies, then objects and bodies. Components outlive their records, so their world and slot
// are cleared to make later lookups return null. Groups and bodies are freed before colliders
// because their compounds point at shapes the collider records hold.
PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints) {
        RemoveConstraint(*j);
        j->comp->world_ = nullptr;
        j->comp->slot_ = -1;
    }
    for (auto& c : colliders) {
        if (c->inWorld) world.removeCollisionObject(c->object.get());
        c->comp->world_ = nullptr;
        c->comp->slot_ = -1;
    }
    for (auto& g : groups)
        if (g->inWorld) world.removeCollisionObject(&g->object);
    groups.clear();
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->rb.get());
        b->comp->world_ = nullptr;
        b->comp->slot_ = -1;
    }
    joints.clear();
    bodies.clear();
    colliders.clear();
}

// The world is compared before the slot is used: a slot is an index into one world's list and
// would pick a stranger's record in another.
BodyRec* PhysicsWorld::Impl::BodyOf(const Rigidbody& rb) const {
    return rb.world_ == self && rb.slot_ >= 0 ? bodies[size_t(rb.slot_)].get() : nullptr;
}

ColRec* PhysicsWorld::Impl::RecOf(const Collider& c) const {
    return c.world_ == self && c.slot_ >= 0 ? colliders[size_t(c.slot_)].get() : nullptr;
}

// Only a Rigidbody registered in this world counts; one that has been unregistered is passed over.
BodyRec* PhysicsWorld::Impl::BodyOn(const GameObject& go) const {
    for (auto& c : go.components())
        if (auto* rb = dynamic_cast<const Rigidbody*>(c.get()))
            if (BodyRec* b = BodyOf(*rb)) return b;
    return nullptr;
}

// Syncs the world first, then applies this body's settings and finishes it, so the caller gets a
// record that matches its component. Null when the body is not registered here.
BodyRec* PhysicsWorld::Impl::Fresh(const Rigidbody& rb) {
    BodyRec* b = BodyOf(rb);
    if (!b) return nullptr;
    Sync(false);
    ApplySettings(*b);
    FinishBody(*b);
    return b;
}

void PhysicsWorld::Impl::AddObject(ColRec& c) {
    if (c.inWorld || !c.object) return;
    world.addCollisionObject(c.object.get());
    c.inWorld = true;
}

void PhysicsWorld::Impl::RemoveObject(ColRec& c) {
    if (!c.inWorld) return;
    world.removeCollisionObject(c.object.get());
    c.inWorld = false;
}

// Activation and gravity are applied after the add because Bullet's addRigidBody may itself set
// the body's gravity. Does nothing for a body that is already in.
void PhysicsWorld::Impl::AddBody(BodyRec& b) {
    if (b.inWorld) return;
    world.addRigidBody(b.rb.get());
    b.inWorld = true;
    ApplyActivation(b);
    ApplyGravity(b);
}

void PhysicsWorld::Impl::RemoveBody(BodyRec& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.rb.get());
    b.inWorld = false;
}

// Uses forceActivationState because Bullet's setActivationState refuses to leave
// DISABLE_DEACTIVATION, which would keep a body that was once kinematic awake forever. A sleeping
// dynamic body is woken with a fresh sleep timer; one that is already awake keeps its timer.
void PhysicsWorld::Impl::ApplyActivation(BodyRec& b) {
    if (b.kinematic) b.rb->forceActivationState(DISABLE_DEACTIVATION);
    else if (b.rb->getActivationState() == DISABLE_DEACTIVATION || !b.rb->isActive()) {
        b.rb->forceActivationState(ACTIVE_TAG);
        b.rb->setDeactivationTime(0);
    }
}

// The flag matters as much as the value: without it, the next setGravity on the world would give a
// weightless body gravity again.
void PhysicsWorld::Impl::ApplyGravity(BodyRec& b) {
    if (b.gravity) {
        b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(world.getGravity());
    } else {
        b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(btVector3(0, 0, 0));
    }
}

// Copies record fields into the filter that Bullet objects carry as user pointer, so it has to run
// again when body, layer or trigger flag change. Without a body, moving, dynamic and off all come
// out false.
void PhysicsWorld::Impl::RefreshFilter(ColRec& c) {
    FilterInfo& f = c.filter;
    f.kind = ObjKind::Collider;
    f.col = &c;
    f.layer = c.layer;
    f.trigger = c.trigger;
    f.moving = c.body != nullptr;
    f.dynamic = c.body && !c.body->kinematic;
    f.off = c.body && !c.body->detect;
    f.owner = c.body;
}

// The trigger flag is always false since a body's trigger colliders get objects of their own (see
// WantedRole). A body with no parts is switched off as it only has the empty shape.
void PhysicsWorld::Impl::RefreshFilter(BodyRec& b) {
    FilterInfo& f = b.filter;
    f.kind = ObjKind::Body;
    f.body = &b;
    f.layer = b.layer;
    f.trigger = false;
    f.moving = true;
    f.dynamic = !b.kinematic;
    f.off = !b.detect || b.parts.empty();
    f.owner = &b;
}

// The serial is fixed for the record's life and gives a stable order; the index is only the
// current slot and changes when another record is removed.
void PhysicsWorld::Impl::Register(Collider& comp) {
    auto rec = std::make_unique<ColRec>();
    rec->comp = &comp;
    rec->t = &comp.transform();
    rec->serial = nextSerial++;
    rec->index = colliders.size();
    comp.world_ = self;
    comp.slot_ = int(rec->index);
    colliders.push_back(std::move(rec));
}

// The role is torn down while the body link still exists, because SetRole needs it to find the
// body's lists. The last record then fills the gap: removing slot 1 of 5 moves slot 4 to slot 1,
// so its index and its component's slot are rewritten.
void PhysicsWorld::Impl::Unregister(Collider& comp) {
    ColRec* c = RecOf(comp);
    if (!c) return;
    SetRole(*c, Role::None);
    Detach(*c);
    size_t i = c->index;
    comp.world_ = nullptr;
    comp.slot_ = -1;
    std::swap(colliders[i], colliders.back());
    colliders[i]->index = i;
    colliders[i]->comp->slot_ = int(i);
    colliders.pop_back();
}

// Starts with mass 0 and the empty shape, not yet in the Bullet world. The reference `b` stays
// valid after the move into the list, as only the owning pointer moves. Velocities come from the
// component, where Unregister leaves them.
void PhysicsWorld::Impl::Register(Rigidbody& comp) {
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.comp = &comp;
    b.t = &comp.transform();
    b.serial = nextSerial++;
    b.index = bodies.size();
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &b.empty);
    info.m_friction = kFriction;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserPointer(&b.filter);
    comp.world_ = self;
    comp.slot_ = int(b.index);
    bodies.push_back(std::move(rec));
    ApplySettings(b);
    b.rb->setLinearVelocity(ToBt(comp.pendingVelocity_));
    b.rb->setAngularVelocity(ToBt(comp.pendingAngularVelocity_));
    // Colliders below it may now belong to it.
    for (Collider* c : comp.gameObject().GetComponentsInChildren<Collider>(true))
        if (ColRec* r = RecOf(*c)) r->ownerDirty = true;
    jointsDirty = true;
}

// Saves the velocities on the component so a later Register can continue with them. Colliders are
// only flagged here; their new owner is looked up later, when this body's world pointer is cleared
// and BodyOn no longer finds it.
void PhysicsWorld::Impl::Unregister(Rigidbody& comp) {
    BodyRec* b = BodyOf(comp);
    if (!b) return;
    comp.pendingVelocity_ = FromBt(b->rb->getLinearVelocity());
    comp.pendingAngularVelocity_ = FromBt(b->rb->getAngularVelocity());
    // Loops over copies of the lists, since the calls inside take entries out of the originals.
    for (JointRec* j : std::vector<JointRec*>(b->joints)) RemoveConstraint(*j);
    // Its colliders fall back to a parent body or become static.
    for (ColRec* c : std::vector<ColRec*>(b->parts)) {
        SetRole(*c, Role::None);
        Detach(*c);
        c->ownerDirty = true;
    }
    for (ColRec* c : std::vector<ColRec*>(b->attached)) {
        SetRole(*c, Role::None);
        Detach(*c);
        c->ownerDirty = true;
    }
    RemoveBody(*b);
    size_t i = b->index;
    comp.world_ = nullptr;
    comp.slot_ = -1;
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
    bodies[i]->comp->slot_ = int(i);
    bodies.pop_back();
    jointsDirty = true;
}

void PhysicsWorld::Impl::Register(Joint& comp) {
    auto rec = std::make_unique<JointRec>();
    rec->comp = &comp;
    rec->index = joints.size();
    comp.world_ = self;
    comp.slot_ = int(rec->index);
    // Where the joint sits on the connected body comes from the poses at
    // this moment (a template's rest pose); a joint made in code, whose
    // fields are set after it is added, takes them when it is first built.
    if (comp.connectedBody) ComputeFrames(*rec, comp.transform(), &comp.connectedBody->transform());
    joints.push_back(std::move(rec));
    jointsDirty = true;
}

// The constraint goes first, while the record that describes it still exists; the slot is then
// filled from the back as for colliders.
void PhysicsWorld::Impl::Unregister(Joint& comp) {
    if (comp.world_ != self || comp.slot_ < 0) return;
    JointRec* j = joints[size_t(comp.slot_)].get();
    RemoveConstraint(*j);
    size_t i = j->index;
    comp.world_ = nullptr;
    comp.slot_ = -1;
    std::swap(joints[i], joints.back());
    joints[i]->index = i;
    joints[i]->comp->slot_ = int(i);
    joints.pop_back();
}

// Erases from both lists, as a missing entry does no harm. It does not undo the role, so callers
// set Role::None first.
void PhysicsWorld::Impl::Detach(ColRec& c) {
    if (!c.body) return;
    std::erase(c.body->parts, &c);
    std::erase(c.body->attached, &c);
    c.body = nullptr;
}

// Takes the body out of the world before its shape changes, so Bullet drops the contacts it cached
// for the old one. The empty shape is set before the compound is freed, or the body would point at
// freed memory. A second call finds the body already out and leaves needsReadd as it was.
void PhysicsWorld::Impl::InvalidateShape(BodyRec& b) {
    if (b.inWorld) {
        RemoveBody(b);
        b.needsReadd = true;
    }
    b.rb->setCollisionShape(&b.empty);
    b.compound.reset();
    b.shapeDirty = true;
}

// Moves a collider from one role to another by undoing the old one completely, then building the
// new. Asking for the present role does nothing, so a rebuild has to pass through Role::None. Part
// and Attached need c.body to be set, both on the way in and on the way out.
void PhysicsWorld::Impl::SetRole(ColRec& c, Role role) {
    if (c.role == role) return;
    // Tear down the old role.
    if (c.role == Role::Static || c.role == Role::Attached) {
        RemoveObject(c);
        c.object.reset();
    } else if (c.role == Role::Part) {
        InvalidateShape(*c.body);
        std::erase(c.body->parts, &c);
    } else if (c.role == Role::Grouped) {
        Leave(c);
    }
    if (c.role == Role::Attached) std::erase(c.body->attached, &c);
    c.role = role;
    // Set up the new one.
    if (role == Role::Static || role == Role::Attached) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setFriction(kFriction);
        c.object->setUserPointer(&c.filter);
        int flags = role == Role::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
        // Triggers still produce contact manifolds, which CollectTriggerPairs reads, but they push
        // nothing.
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        // Bullet skips a pair when both objects are inactive. An attached collider is therefore
        // kept active, so it is still tested against sleeping static ones.
        c.object->forceActivationState(role == Role::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        if (role == Role::Attached) c.body->attached.push_back(&c);
        RefreshFilter(c);
        c.version = 0;  // place it before it goes in
        c.needsReadd = true;
    } else if (role == Role::Part) {
        InvalidateShape(*c.body);
        auto& parts = c.body->parts;
        // Parts stay sorted by serial whatever order they join in: 5 added to 3, 7, 9 goes before
        // 7. Resolve looks parts up by index, so the order is significant.
        parts.insert(std::upper_bound(parts.begin(), parts.end(), &c,
                                      [](const ColRec* x, const ColRec* y) { return x->serial < y->serial; }),
                     &c);
        c.version = 0;
    } else if (role == Role::Grouped) {
        Join(c);
    }
}

// Triggers on a body stay out of its compound because contact response is a flag of the whole
// object. A collider without a body is grouped under its parent when it has one and is neither
// loose nor pieced; a root object is always Static.
Role PhysicsWorld::Impl::WantedRole(const ColRec& c) const {
    if (!c.shape) return Role::None;
    if (!c.body) return c.t->parent() && !c.loose && !BulletShapes::IsPieced(*c.shape) ? Role::Grouped : Role::Static;
    return c.trigger ? Role::Attached : Role::Part;
}

// Static colliders with the same parent, trigger flag and layer share one Bullet object. The group
// is created on first use and enters the world only in RefreshGroup, when it has a child.
void PhysicsWorld::Impl::Join(ColRec& c) {
    const Transform* anchor = c.t->parent();
    GroupKey key{anchor, c.trigger, c.layer};
    GroupRec*& g = groupIndex[key];
    if (!g) {
        groups.push_back(std::make_unique<GroupRec>());
        g = groups.back().get();
        g->anchor = anchor;
        g->trigger = c.trigger;
        g->layer = c.layer;
        g->object.setCollisionShape(&g->compound);
        g->object.setFriction(kFriction);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        g->object.setCollisionFlags(flags);
        g->object.forceActivationState(ISLAND_SLEEPING);
        g->filter.kind = ObjKind::Group;
        g->filter.group = g;
        g->filter.layer = c.layer;
        g->filter.trigger = c.trigger;
        g->object.setUserPointer(&g->filter);
        PlaceGroup(*g);
    }
    // The member's pose in the anchor's frame, and the local values that keep it.
    btTransform anchorPose = FrameOf(*anchor, Vector3(0)).pose;
    // With unrotated poses, an anchor at x = 10 and a member at x = 12 give a local x of 2. The
    // group can then move as one without touching its children.
    btTransform local = anchorPose.inverse() * FrameOf(*c.t, c.geom.center).pose;
    c.localPosition = c.t->localPosition();
    c.localRotation = c.t->localRotation();
    c.localScale = c.t->localScale();
    c.group = g;
    // Member index and compound child index must stay equal, because Resolve turns a contact's
    // child index into a collider through `members`.
    c.child = int(g->members.size());
    g->members.push_back(&c);
    g->compound.addChildShape(local, c.shape.get());
    RefreshGroup(*g);
}

// Repeats on `members` the swap Bullet does on the compound: taking B from A, B, C, D leaves A, D,
// C in both. When the last member leaves, the group is removed from the world and freed, so a
// GroupRec pointer held across this call may be dangling.
void PhysicsWorld::Impl::Leave(ColRec& c) {
    GroupRec* g = c.group;
    if (!g) return;
    int i = c.child;
    g->compound.removeChildShapeByIndex(i);  // moves the last child into its place
    std::swap(g->members[size_t(i)], g->members.back());
    g->members[size_t(i)]->child = i;
    g->members.pop_back();
    c.group = nullptr;
    c.child = -1;
    if (!g->members.empty()) {
        RefreshGroup(*g);
        return;
    }
    if (g->inWorld) world.removeCollisionObject(&g->object);
    // The key is built from the group's own fields, so this has to come before the record is
    // freed.
    groupIndex.erase(GroupKey{g->anchor, g->trigger, g->layer});
    auto it = std::find_if(groups.begin(), groups.end(), [g](const auto& p) { return p.get() == g; });
    std::swap(*it, groups.back());
    groups.pop_back();
}

void PhysicsWorld::Impl::RefreshGroup(GroupRec& g) {
    if (!g.inWorld) {
        world.addCollisionObject(&g.object);
        g.inWorld = true;
    } else {
        world.updateSingleAabb(&g.object);
    }
}

// The pose has no scale in it; scale sits in the members' shapes. A change above 1e-5 on any axis
// therefore resets the members' versions, while a plain move only updates the group's transform
// and box.
void PhysicsWorld::Impl::PlaceGroup(GroupRec& g) {
    WorldFrame f = FrameOf(*g.anchor, Vector3(0));
    if (glm::any(glm::greaterThan(glm::abs(f.scale - g.scale), Vector3(1e-5f)))) {
        g.scale = f.scale;
        for (ColRec* m : g.members) m->version = 0;  // sizes change: each member rejoins
    }
    g.object.setWorldTransform(f.pose);
    g.object.setInterpolationWorldTransform(f.pose);
    if (g.inWorld) world.updateSingleAabb(&g.object);
    g.version = g.anchor->version();
}

// A group lives as long as one member still has the anchor as parent. That test only compares
// pointers, and it comes before the anchor is read, since the anchor may be gone once no member
// hangs below it.
void PhysicsWorld::Impl::SyncGroups() {
    for (size_t i = 0; i < groups.size();) {
        GroupRec& g = *groups[i];
        bool alive = false;
        for (ColRec* m : g.members)
            if (m->t->parent() == g.anchor) {
                alive = true;
                break;
            }
        if (!alive) {
            // Works on a copy because each SetRole shrinks the list. Another group may then sit in
            // slot i, so the loop continues without advancing.
            for (ColRec* m : std::vector<ColRec*>(g.members)) SetRole(*m, Role::None);  // the last one frees g
            continue;
        }
        if (g.anchor->version() != g.version) PlaceGroup(g);
        ++i;
    }
}

// Compares with the local values stored by Join, exactly and without tolerance. Motion of the
// anchor does not count, as the group carries it. Needs a collider that is in a group.
bool PhysicsWorld::Impl::StillInPlace(const ColRec& c) {
    const Transform& t = *c.t;
    return t.parent() == c.group->anchor && t.localPosition() == c.localPosition &&
           t.localRotation() == c.localRotation && t.localScale() == c.localScale;
}

// The nearest body at or above the collider owns it. The transforms walked are kept in `chain`,
// ending at the body's object or at the root: a hand below an arm below a player with a body
// stores all three. With an unchanged owner the role is kept; otherwise the old role is undone
// before the link to the old body is cut.
void PhysicsWorld::Impl::AssignOwner(ColRec& c) {
    c.chain.clear();
    BodyRec* owner = nullptr;
    for (const Transform* t = c.t; t; t = t->parent()) {
        c.chain.push_back(t);
        if ((owner = BodyOn(t->gameObject()))) break;
    }
    c.ownerDirty = false;
    if (owner == c.body) return;
    SetRole(c, Role::None);
    Detach(c);
    c.body = owner;
}

// Tells whether the parents are still those AssignOwner walked. Without a body the chain must also
// end at a root, or a parent added on top would go unnoticed; with a body, changes above it make
// no difference. It does not look for new bodies, which Register reports through ownerDirty.
bool PhysicsWorld::Impl::ChainValid(const ColRec& c) const {
    const Transform* t = c.t;
    for (size_t i = 0; i < c.chain.size(); ++i) {
        if (t != c.chain[i]) return false;
        t = t->parent();
    }
    return c.body || t == nullptr;
}

}  // namespace up
