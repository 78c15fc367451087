// Bringing Bullet up to date with the scene before a step or a query: moved
// transforms, changed fields, rebuilt shapes and bodies, joints, and what
// stops a fast body's sweep.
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

// Carries scene changes into Bullet in a fixed order: body settings and poses, groups, colliders,
// bodies whose parts changed, colliders due for re-adding, and joints last. Passes talk through
// flags: a collider that moves within its body marks the body's shape dirty, the body's rebuild
// marks its joints dirty, and each later pass clears what earlier ones raised. Reordering them
// would leave flags for the next sync. A full sync also compares component fields with the copies
// kept in the records; a light one relies mostly on transform versions. stepAabbs is set during a
// full sync and lets placement skip box updates.
void PhysicsWorld::Impl::Sync(bool full) {
    stepAabbs = full;
    // Re-adding makes Bullet pair the objects again under the new layer matrix; pairs it already
    // holds would otherwise stay as they were filtered. A light sync leaves the revision alone, so
    // the next full one still sees the change.
    if (full && matrixRevision != PhysicsSettings::revision()) {
        matrixRevision = PhysicsSettings::revision();
        // A flag that is already up must survive. Objects outside the world need none, since they
        // get a fresh filter when they enter.
        for (auto& b : bodies) b->needsReadd = b->inWorld || b->needsReadd;
        for (auto& c : colliders) c->needsReadd = c->inWorld || c->needsReadd;
        for (auto& g : groups) {
            world.removeCollisionObject(&g->object);
            world.addCollisionObject(&g->object);
        }
    }
    for (auto& b : bodies) SyncBody(*b, full);
    SyncGroups();
    for (auto& c : colliders) SyncCollider(*c, full);
    // Runs after all colliders, so a body with several changed parts is rebuilt once.
    for (auto& b : bodies) FinishBody(*b);
    for (auto& c : colliders)
        if (c->needsReadd && c->object) {
            RefreshFilter(*c);
            RemoveObject(*c);
            AddObject(*c);
            c->needsReadd = false;
        }
    if (jointsDirty) SyncJoints();
    stepAabbs = false;
}

// A light sync skips the field comparison once the settings have been applied. A body that is not
// needed keeps its old version, so it still counts as moved when FinishBody later brings it into
// the world.
void PhysicsWorld::Impl::SyncBody(BodyRec& b, bool full) {
    if (full || !b.settingsApplied) ApplySettings(b);
    // A body out of Bullet's world with no joint has nobody reading its pose.
    bool needed = b.inWorld || !b.joints.empty() || WantsWorld(b);
    if (b.t->version() != b.version && needed) PlaceBody(b, !b.posed);
}

// Bullet keeps a body's pose at its centre of mass, along its principal axes, so the scene pose is
// multiplied by b.principal. An unrotated body at x = 2 with a principal offset of 0.5 is placed
// at x = 2.5.
void PhysicsWorld::Impl::PlaceBody(BodyRec& b, bool teleport) {
    const Transform& t = *b.t;
    btTransform pose = FrameOf(t, Vector3(0)).pose * b.principal;
    b.rb->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation pose and
    // its world pose. A normal kinematic move keeps that gap so the body pushes what it meets; a
    // teleport closes it.
    if (teleport || !b.kinematic) b.rb->setInterpolationWorldTransform(pose);
    if (!b.kinematic) b.rb->activate(true);
    // The step refreshes the boxes of active bodies, so a full sync updates just the inactive ones
    // here. A light sync has no step behind it and updates whatever is in the world.
    if (b.inWorld && !(stepAabbs && b.rb->isActive())) world.updateSingleAabb(b.rb.get());
    b.version = t.version();
    b.posed = true;
}

// Compares each field with its copy in the record and calls into Bullet for differences alone; the
// first call applies everything. Changes that affect filtering are gathered and end in one re-add.
void PhysicsWorld::Impl::ApplySettings(BodyRec& b) {
    Rigidbody& r = *b.comp;
    bool first = !b.settingsApplied;
    b.settingsApplied = true;
    float mass = r.mass;
    // The negated test also catches NaN, which fails every comparison; isfinite catches infinity.
    // The replacement is what gets stored in b.mass, so an unchanged bad value does not count as a
    // change on each full sync.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::ErrorOnce("rigidbody-mass", "a Rigidbody on '" + r.gameObject().name + "' has mass " +
                                             std::to_string(mass) + "; using 1");
        mass = 1;
    }
    bool filterChanged = false;
    if (first || r.isKinematic != b.kinematic || mass != b.mass) {
        filterChanged = first || r.isKinematic != b.kinematic;
        b.kinematic = r.isKinematic;
        b.mass = mass;
        ApplyMass(b);
    }
    if (first || r.useGravity != b.gravity) {
        b.gravity = r.useGravity;
        ApplyGravity(b);
    }
    if (first || r.drag != b.drag || r.angularDrag != b.angularDrag) {
        b.drag = r.drag;
        b.angularDrag = r.angularDrag;
        b.rb->setDamping(DampingFor(r.drag, Time::fixedDeltaTime), DampingFor(r.angularDrag, Time::fixedDeltaTime));
    }
    if (first || !(r.constraints == b.constraints)) {
        b.constraints = r.constraints;
        const RigidbodyConstraints& k = r.constraints;
        btVector3 lin = Factor(k.freezePositionX, k.freezePositionY, k.freezePositionZ);
        btVector3 ang = Factor(k.freezeRotationX, k.freezeRotationY, k.freezeRotationZ);
        b.rb->setLinearFactor(lin);
        b.rb->setAngularFactor(ang);
        // Bullet's factors scale forces and impulses, not velocity the body already has. Without
        // this a body frozen in mid-motion would coast on: with factors (1, 0, 1), a velocity of
        // (3, -2, 0) becomes (3, 0, 0).
        b.rb->setLinearVelocity(b.rb->getLinearVelocity() * lin);
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() * ang);
    }
    if (first || r.detectCollisions != b.detect) {
        filterChanged = true;
        b.detect = r.detectCollisions;
    }
    int layer = r.gameObject().layer;
    if (first || layer != b.layer) {
        filterChanged = true;
        b.layer = layer;
    }
    if (filterChanged) {
        b.needsReadd = true;
        // Attached colliders have Bullet objects of their own, so they are flagged too; the
        // collider loop at the end of Sync re-adds them.
        for (ColRec* c : b.attached) c->needsReadd = true;
    }
}

// Switches the body between kinematic and dynamic and sets its mass. RebuildBody calls it again
// because a new shape brings a new unitInertia.
void PhysicsWorld::Impl::ApplyMass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        // Closes the gap to the last pose, so that the switch to kinematic is not itself read as
        // motion.
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // unitInertia is worked out for a mass of 1 and scales linearly: (0.4, 0.4, 0.4) at mass 5
        // gives (2, 2, 2).
        rb.setMassProps(b.mass, b.unitInertia * b.mass);
        // setMassProps changes the local inertia; this carries it into the world-space tensor the
        // solver uses.
        rb.updateInertiaTensor();
    }
    if (b.inWorld) b.needsReadd = true;  // Bullet sorts bodies by kind when they are added
    ApplyActivation(b);
}

// Settles owner, fields, shape, role and pose in that order, because each depends on those before
// it. The pose comes last since PlaceCollider acts on the final role.
void PhysicsWorld::Impl::SyncCollider(ColRec& c, bool full) {
    Collider& comp = *c.comp;
    const Transform& t = *c.t;
    bool moved = t.version() != c.version;
    if (!moved && !full && c.built && !c.ownerDirty) return;  // the common case of a light sync
    if (c.ownerDirty || (moved && !ChainValid(c))) AssignOwner(c);
    bool rebuild = c.built && c.piecesAllowed != !c.body;  // joined or left a body: pieces or not
    if (full || !c.built) {
        ColliderGeometry g = comp.geometry();
        // The record keeps a copy of the geometry, so a full sync rebuilds a shape when its
        // description really differs.
        if (!c.built || !(g == c.geom)) {
            c.geom = g;
            rebuild = true;
        }
        if (comp.isTrigger != c.trigger) {
            c.trigger = comp.isTrigger;
            SetRole(c, Role::None);  // trigger and solid live in different places
            rebuild = true;
        }
        int layer = comp.gameObject().layer;
        if (layer != c.layer) {
            c.layer = layer;
            if (c.object) c.needsReadd = true;
            if (c.role == Role::Grouped) SetRole(c, Role::None);  // to the group of its new layer
        }
    }
    // A version of 0 in the record forces a first placement even when nothing else has changed.
    if (!moved && !rebuild && c.role == WantedRole(c) && c.version != 0) return;
    if (c.role == Role::Grouped && !rebuild && c.version != 0) {
        if (StillInPlace(c)) {  // only its parent moved, and the group followed
            c.version = t.version();
            return;
        }
        // Still under the group's anchor but out of place means the collider itself moved. If the
        // parent changed instead, it is not marked loose and may join a group again.
        if (t.parent() == c.group->anchor) c.loose = true;  // it moves on its own: give it its own object
        SetRole(c, Role::None);
    }
    WorldFrame frame = FrameOf(t, c.geom.center);
    // Scale is built into the shape, so a change of scale needs a rebuild while a change of pose
    // does not. The tolerance absorbs rounding: going from 1 to 1.000005 keeps the shape, going to
    // 1.001 replaces it.
    if (glm::any(glm::greaterThan(glm::abs(frame.scale - c.scale), Vector3(1e-5f)))) {
        c.scale = frame.scale;
        rebuild = true;
    }
    if (rebuild) RebuildShape(c);
    Role want = WantedRole(c);
    if (want != c.role) SetRole(c, want);
    PlaceCollider(c, frame.pose);
    c.version = t.version();
}

// Takes the collider out of its role, replaces the shape, then puts it back. built is set even if
// no shape results, so an empty mesh is not retried on every light sync. A collider that had no
// role gets one from SyncCollider afterwards.
void PhysicsWorld::Impl::RebuildShape(ColRec& c) {
    c.built = true;
    // Nothing may point at the old shape once it is freed.
    Role role = c.role;
    SetRole(c, Role::None);
    // Only colliders of their own Bullet object take a pieced box: a
    // compound inside a body's or a group's compound would report its
    // pieces' indices instead of the collider's.
    c.piecesAllowed = !c.body;
    c.shape = BulletShapes::Build(c.geom, c.scale, c.volume, c.piecesAllowed);
    if (!c.shape && c.geom.shape == ColliderShape::ConvexMesh)
        Log::ErrorOnce("mesh-collider-empty:" + c.comp->gameObject().name,
                       "the MeshCollider on '" + c.comp->gameObject().name + "' has no points; it touches nothing");
    if (c.shape && role != Role::None) SetRole(c, WantedRole(c));
}

// Static and Attached colliders need c.object to exist already, so SetRole has to come first. A
// Part has no pose of its own in Bullet; its pose goes into the body's shape.
void PhysicsWorld::Impl::PlaceCollider(ColRec& c, const btTransform& pose) {
    if (c.role == Role::Static || c.role == Role::Attached) {
        c.object->setWorldTransform(pose);
        c.object->setInterpolationWorldTransform(pose);
        // The step refreshes the boxes of active objects itself.
        if (c.inWorld && !(stepAabbs && c.object->isActive())) world.updateSingleAabb(c.object.get());
    } else if (c.role == Role::Grouped) {
        // placed when it joined
    } else if (c.role == Role::Part) {
        // The pose relative to the body stays the same when both move together. With the body at x
        // = 10 and the part at 11, local is 1, and it is still 1 at 15 and 16, so no rebuild
        // follows.
        btTransform local = FrameOf(*c.body->t, Vector3(0)).pose.inverse() * pose;
        if (!bt::NearlySame(local, c.local) || c.body->shapeDirty) {
            c.local = local;
            if (!c.body->shapeDirty) InvalidateShape(*c.body);
        }
    }
}

// Rebuilds first, because RebuildBody raises needsReadd and the block below then returns the body
// to the world.
void PhysicsWorld::Impl::FinishBody(BodyRec& b) {
    if (b.shapeDirty) RebuildBody(b);
    bool want = WantsWorld(b);
    if (b.needsReadd || b.inWorld != want) {
        RefreshFilter(b);
        RemoveBody(b);
        // SyncBody may have skipped this body while nobody needed its pose, so it is placed before
        // it enters the world.
        if (want && b.t->version() != b.version) PlaceBody(b, !b.posed);
        if (want) AddBody(b);
        else ApplyActivation(b);
        b.needsReadd = false;
    }
}

// Makes one shape, centre of mass and inertia out of the parts. The body leaves the world first,
// because its old compound is freed before the new shape is set.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
    if (b.inWorld) RemoveBody(b);
    b.needsReadd = true;
    b.compound.reset();
    b.shapeDirty = false;
    btCollisionShape* shape = &b.empty;
    btTransform principal = btTransform::getIdentity();
    // With no parts the body keeps an inertia of 1 per axis at unit mass, so it can still turn
    // under torque.
    btVector3 inertia(1, 1, 1);
    if (b.parts.size() == 1) {
        // One part: the body's frame is the part's own frame.
        ColRec& c = *b.parts[0];
        shape = c.shape.get();
        principal = c.local;
        shape->calculateLocalInertia(1, inertia);
    } else if (b.parts.size() > 1) {
        // A temporary compound used to find the common centre of mass. Each part weighs in by its
        // share of the volume: volumes 3 and 1 give masses 0.75 and 0.25, and with the parts at x
        // = 0 and x = 4 the centre lies at x = 1.
        btCompoundShape frame(false, int(b.parts.size()));
        std::vector<btScalar> masses;
        float volume = 0;
        // The floor keeps the sum above zero, so parts without volume do not cause a division by
        // zero.
        for (ColRec* c : b.parts) volume += std::max(c->volume, 1e-9f);
        for (ColRec* c : b.parts) {
            frame.addChildShape(c->local, c->shape.get());
            masses.push_back(std::max(c->volume, 1e-9f) / volume);
        }
        frame.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        b.compound = std::make_unique<btCompoundShape>(true, int(b.parts.size()));
        // Bullet takes the shape's origin as the centre of mass, so each part is moved into the
        // principal frame. With the centre at x = 1, a part at x = 4 sits at 3 here. Children keep
        // the order of b.parts.
        for (ColRec* c : b.parts) b.compound->addChildShape(principal.inverse() * c->local, c->shape.get());
        shape = b.compound.get();
    }
    bool comMoved = !bt::NearlySame(principal, b.principal);
    b.principal = principal;
    b.unitInertia = inertia;
    b.rb->setCollisionShape(shape);
    ApplyMass(b);
    // A body that moves farther than kCcdMotion in one step sweeps a ball
    // a little smaller than its thinnest part, so that it cannot pass
    // through a floor; slower ones are caught by the floor's thickness.
    if (!b.parts.empty()) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // For half extents (0.5, 0.05, 0.5), r is 0.05 and the swept ball has radius 0.04. Very
        // thin shapes use 0.01.
        float r = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
        b.rb->setCcdMotionThreshold(std::max(r, kCcdMotion));
        b.rb->setCcdSweptSphereRadius(r * 0.8f);
    }
    // Placed as a teleport: the centre of mass may have shifted within the body, and a kinematic
    // body must not take that for velocity.
    PlaceBody(b, true);
    if (comMoved || !b.joints.empty()) {
        for (JointRec* j : b.joints) j->dirty = true;
        jointsDirty = true;
    }
}

// Takes the constraint out of the world before freeing it, and drops the joint from both bodies'
// lists, so a caller must not be looping over such a list. The joint stays dirty, but its frames
// are kept for the next build.
void PhysicsWorld::Impl::RemoveConstraint(JointRec& j) {
    if (j.constraint) {
        world.removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    if (j.a) std::erase(j.a->joints, &j);
    if (j.b) std::erase(j.b->joints, &j);
    j.a = j.b = nullptr;
    j.dirty = true;
    jointsDirty = true;
}

// Rebuilds joints whose bodies changed or that were marked dirty, and leaves the others alone. A
// joint of a body to itself counts as waiting.
void PhysicsWorld::Impl::SyncJoints() {
    for (auto& jp : joints) {
        JointRec& j = *jp;
        BodyRec* a = BodyOn(j.comp->gameObject());
        // A connected body that was set and is gone breaks the joint; an
        // empty one fixes it to the world.
        bool wantsBody = j.comp->connectedBody.id().index != 0;
        Rigidbody* other = j.comp->connectedBody.Get();
        BodyRec* b = other ? BodyOf(*other) : nullptr;
        if (!a) Log::ErrorOnce("joint-no-body:" + j.comp->gameObject().name,
                               "the joint on '" + j.comp->gameObject().name + "' has no Rigidbody on its object");
        bool waiting = !a || (wantsBody && !b) || a == b;
        if (waiting) {  // built when the missing body registers
            if (j.constraint) RemoveConstraint(j);
            continue;
        }
        if (j.constraint && j.a == a && j.b == b && !j.dirty) continue;
        RemoveConstraint(j);
        j.a = a;
        j.b = b;
        // The frames are computed once, from the poses at the first build. Later rebuilds reuse
        // them, so the joint keeps its original rest pose rather than adopting a bent one.
        if (!j.framesKnown) ComputeFrames(j, a->comp->transform(), b ? &b->comp->transform() : nullptr);
        Build(j);
        a->joints.push_back(&j);
        if (b) b->joints.push_back(&j);
        j.dirty = false;
    }
    // Cleared after the loop because RemoveConstraint raises it during each rebuild.
    jointsDirty = false;
}

// Builds an orthonormal joint frame in A's space, then expresses the same world frame in B's
// space, so the two coincide at this moment. Without a B, frameB is the world frame itself.
void PhysicsWorld::Impl::ComputeFrames(JointRec& j, const Transform& ta, const Transform* tb) {
    const Joint& comp = *j.comp;
    Vector3 axis = glm::length(comp.axis) > 1e-6f ? glm::normalize(comp.axis) : Vector3(1, 0, 0);
    Vector3 second(0, 1, 0);
    if (auto* cj = dynamic_cast<const CharacterJoint*>(&comp)) second = cj->swingAxis;
    // Removes the part of second that lies along the axis: axis (1, 0, 0) and swing (1, 1, 0)
    // leave (0, 1, 0).
    second -= axis * glm::dot(axis, second);
    if (glm::length(second) < 1e-4f) {
        // The two were parallel, so another direction is picked. An axis of (0, 1, 0) takes x,
        // since y would cancel out again.
        second = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
        second = glm::normalize(second - axis * glm::dot(axis, second));
    } else {
        second = glm::normalize(second);
    }
    // Cone-twist frames twist about x and swing (first) about z; hinges turn about z.
    Vector3 x, y, z;
    if (dynamic_cast<const HingeJoint*>(&comp)) {
        z = axis;
        x = second;
        y = glm::cross(z, x);
    } else {
        x = axis;
        z = second;
        y = glm::cross(z, x);
    }
    // btMatrix3x3 takes its values row by row, so x, y and z end up as the columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    // A Bullet transform carries no scale, so the anchor is scaled here: (0, 1, 0) under a scale
    // of 2 becomes (0, 2, 0).
    btTransform local(basis, ToBt(comp.anchor * ta.lossyScale()));
    btTransform poseA = bt::PoseOf(ta);
    btTransform worldFrame = poseA * local;
    j.frameA = local;
    j.frameB = tb ? bt::PoseOf(*tb).inverse() * worldFrame : worldFrame;
    j.framesKnown = true;
}

void PhysicsWorld::Impl::Build(JointRec& j) {
    btRigidBody& ra = *j.a->rb;
    btRigidBody& rb = j.b ? *j.b->rb : btTypedConstraint::getFixedBody();
    // The stored frames are relative to the transforms, while Bullet wants them relative to the
    // centre of mass. Converting at each build keeps them valid when the principal frame moves.
    btTransform fa = j.a->principal.inverse() * j.frameA;
    btTransform fb = j.b ? j.b->principal.inverse() * j.frameB : j.frameB;
    if (auto* h = dynamic_cast<const HingeJoint*>(j.comp)) {
        auto c = std::make_unique<btHingeConstraint>(ra, rb, fa, fb, false);
        if (h->useLimits) c->setLimit(glm::radians(h->minLimit), glm::radians(h->maxLimit));
        j.constraint = std::move(c);
    } else {
        float low = -20, high = 70, swing1 = 40, swing2 = 40;
        if (auto* cj = dynamic_cast<const CharacterJoint*>(j.comp)) {
            // Limits given in the wrong order are accepted.
            low = std::min(cj->lowTwistLimit, cj->highTwistLimit);
            high = std::max(cj->lowTwistLimit, cj->highTwistLimit);
            swing1 = cj->swing1Limit;
            swing2 = cj->swing2Limit;
        }
        // The cone-twist limit is symmetric: turn A's frame to the middle
        // of the twist range so that low..high maps onto it. Bullet
        // measures the twist of A's frame against B's, the opposite way
        // to the body's own turn, hence the minus.
        float middle = -glm::radians((low + high) * 0.5f);
        fa.setBasis(fa.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), middle)));
        auto c = std::make_unique<btConeTwistConstraint>(ra, rb, fa, fb);
        auto span = [](float deg) { return std::max(glm::radians(std::abs(deg)), 0.01f); };
        // Limits of -20 and 70 have their middle at 25, so A's frame turns by -25 degrees and the
        // twist span is 45 to either side. A limit of 0 becomes 0.01 radians.
        c->setLimit(span(swing1), span(swing2), span((high - low) * 0.5f));
        j.constraint = std::move(c);
    }
    // Bullet's flag means the opposite: true turns collisions between the linked bodies off.
    world.addConstraint(j.constraint.get(), !j.comp->enableCollision);
}

// Follows the links to the representative of i's set, shortening the path on the way.
size_t PhysicsWorld::Impl::AssemblyOf(size_t i) {
    while (assemblyLink[i] != i) i = assemblyLink[i] = assemblyLink[assemblyLink[i]];
    return i;
}

void PhysicsWorld::Impl::JoinAssemblies(size_t a, size_t b) {
    a = AssemblyOf(a);
    b = AssemblyOf(b);
    // The lower index becomes the representative, so the result does not depend on the order of
    // the joins.
    if (a != b) assemblyLink[std::max(a, b)] = std::min(a, b);
}

// Puts bodies under the same topmost transform, or linked by a built joint, into one assembly. If
// bodies 0 and 2 share a root and a joint links 2 and 1, all three get assembly 0. Each record's
// index must match its place in bodies.
void PhysicsWorld::Impl::BeginSweeps() {
    assemblyLink.resize(bodies.size());
    assemblyRoots.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
        assemblyLink[i] = i;
        const Transform* root = bodies[i]->t;
        while (root->parent()) root = root->parent();
        auto [it, fresh] = assemblyRoots.emplace(root, i);
        // The body found under this root has a lower index, so its link is already set up.
        if (!fresh) JoinAssemblies(i, it->second);
    }
    for (auto& j : joints)
        if (j->constraint && j->a && j->b) JoinAssemblies(j->a->index, j->b->index);
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->assembly = int(AssemblyOf(i));
}

// Bodies of one assembly do not stop each other's sweeps. The assembly numbers come from
// BeginSweeps, so it has to run again after bodies or joints change.
bool PhysicsWorld::Impl::StopsSweep(const btCollisionObject& mover, const btCollisionObject& other) const {
    auto* m = static_cast<const FilterInfo*>(mover.getUserPointer());
    auto* o = static_cast<const FilterInfo*>(other.getUserPointer());
    if (!m || !o || !m->owner || !o->owner) return true;  // static colliders always stop it
    return m->owner->assembly != o->owner->assembly;
}

}  // namespace up
