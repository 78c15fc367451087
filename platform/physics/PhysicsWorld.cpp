// The public face of the physics world; the work is done by its Impl
// (internal/PhysicsWorldImpl.h) in the phase files beside this one.
#include "platform/physics/PhysicsWorld.h"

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
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace up {

// ---- public face ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>(this)) {}
// Defined here because unique_ptr needs the complete Impl to destroy it, and the header merely
// declares it.
PhysicsWorld::~PhysicsWorld() = default;

// Uses plain new because the constructor is private, out of make_unique's reach. The scene takes
// ownership at once.
PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    if (PhysicsWorld* w = scene.FindSystem<PhysicsWorld>()) return *w;
    return scene.AddSystem(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(scene)));
}

PhysicsWorld* PhysicsWorld::Find(const Scene& scene) { return scene.FindSystem<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::Current() { return For(Scene::Current()); }

void PhysicsWorld::Release(Scene& scene) { scene.RemoveSystem<PhysicsWorld>(); }

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    impl_->Step(dt);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(false); }

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->world.setGravity(ToBt(g));
    // Bodies carry their own gravity in Bullet, and the world's setter may write to them as well.
    // Running ApplyGravity afterwards settles each body again according to its useGravity copy.
    for (auto& b : impl_->bodies) impl_->ApplyGravity(*b);
}

// Finds the nearest accepted collider along the ray. It syncs first, so transforms moved since the
// last step count. When it returns false, hit is left untouched.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit, bool hitTriggers) {
    float len = glm::length(direction);
    // Turns away a zero or NaN direction before the division below, and saves the sync.
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    impl_->Sync(false);
    Vector3 dir = direction / len;
    // An infinite maxDistance becomes a finite end point here, which the broadphase needs.
    float dist = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);

    struct Callback : btCollisionWorld::RayResultCallback {
        int mask;
        bool triggers;
        ColRec* best = nullptr;
        btVector3 normal;
        // A first filter on whole objects. One object may hold several colliders, so
        // addSingleResult filters again once it knows which was hit.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Impl::AcceptObject(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            auto* f = static_cast<const FilterInfo*>(r.m_collisionObject->getUserPointer());
            // For a compound, Bullet passes the child's index in m_triangleIndex; -1 stands for no
            // child information.
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColRec* c = Impl::Resolve(f, child);
            // Returning the old fraction leaves the ray's reach as it was, so a refused collider
            // does not hide one behind it.
            if (!c || !Impl::Accept(*c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            // Bullet gives some normals in the object's space; these are turned by its rotation.
            normal = normalInWorld ? r.m_hitNormalLocal
                                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    impl_->world.rayTest(from, to, cb);
    if (!cb.best) return false;
    if (hit) {
        hit->collider = cb.best->comp;
        hit->rigidbody = cb.best->body ? cb.best->body->comp : nullptr;
        // The fraction is of the clipped length: 0.25 on a ray of 40 units is a distance of 10.
        hit->distance = cb.m_closestHitFraction * dist;
        hit->point = origin + dir * hit->distance;
        // If Bullet gives no usable normal, the hit faces back along the ray.
        btVector3 nrm = cb.normal.length2() > 0 ? cb.normal.normalized() : -ToBt(dir);
        hit->normal = FromBt(nrm);
    }
    return true;
}

// Tests a temporary ball that is not added to the world, so it leaves nothing behind. A negative
// or NaN radius finds nothing; a radius of 0 is tested as a tiny ball.
std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                    bool hitTriggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    impl_->Sync(false);
    btSphereShape ball(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&ball);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        int mask;
        bool triggers;
        std::vector<ColRec*> hits;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Impl::AcceptObject(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            // Bullet also reports points where the shapes are near but still apart; those beyond
            // the tolerance are dropped.
            if (cp.getDistance() > kTouchTolerance) return 0;
            // The probe may come as either object of the pair, so the other object and its child
            // index are picked to match.
            bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            int index = firstIsProbe ? i1 : i0;
            ColRec* c = Impl::Resolve(static_cast<const FilterInfo*>(other->getUserPointer()), index);
            // This runs once per contact point, so one collider can be listed several times.
            if (c && Impl::Accept(*c, mask, triggers)) hits.push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    impl_->world.contactTest(&probe, cb);
    // Sorting by serial puts repeats side by side for unique, and gives an order that does not
    // depend on Bullet's: hits with serials 7, 3, 7 come out as 3, 7.
    std::sort(cb.hits.begin(), cb.hits.end(), [](const ColRec* a, const ColRec* b) { return a->serial < b->serial; });
    cb.hits.erase(std::unique(cb.hits.begin(), cb.hits.end()), cb.hits.end());
    for (ColRec* c : cb.hits) out.push_back(c->comp);
    return out;
}

// The owner is kept as a Ref, so the list does not keep it alive. A null owner or an empty
// function is ignored.
void PhysicsWorld::AddStepListener(Component* owner, std::function<void(float)> fn) {
    if (!owner || !fn) return;
    impl_->listeners.push_back({Ref<Component>(owner), std::move(fn)});
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.bodies = int(impl_->bodies.size());
    s.colliders = int(impl_->colliders.size());
    // A joint still waiting for a body has no constraint and is not counted.
    for (auto& j : impl_->joints) s.joints += j->constraint ? 1 : 0;
    s.triggerPairs = int(impl_->pairs.size());
    return s;
}

void PhysicsWorld::Register(Collider& c) { impl_->Register(c); }
void PhysicsWorld::Unregister(Collider& c) { impl_->Unregister(c); }
void PhysicsWorld::Register(Rigidbody& rb) { impl_->Register(rb); }
void PhysicsWorld::Unregister(Rigidbody& rb) { impl_->Unregister(rb); }
void PhysicsWorld::Register(Joint& j) { impl_->Register(j); }
void PhysicsWorld::Unregister(Joint& j) { impl_->Unregister(j); }

AABox PhysicsWorld::Bounds(const Collider& c) {
    impl_->Sync(false);
    btTransform pose;
    const ColRec* r = impl_->PlacedShape(c, pose);
    // Without a placed shape the answer is a box of no size at the object's position.
    if (!r) return {c.transform().position(), Vector3(0)};
    btVector3 lo, hi;
    BulletShapes::Aabb(*r->shape, pose, lo, hi);
    return AABox::FromMinMax(FromBt(lo), FromBt(hi));
}

// Goes through the colliders one by one and stops at the first match. A collider on layer 3 passes
// a mask of 8, since 8 >> 3 leaves the lowest bit set.
bool PhysicsWorld::MayTouch(const AABox& box, int layerMask) const {
    for (const auto& c : impl_->colliders)
        if ((layerMask >> c->comp->gameObject().layer & 1) && c->comp->ShapeBounds().Overlaps(box)) return true;
    return false;
}

float PhysicsWorld::Penetration(const Collider& a, const Collider& b, Vector3* direction) {
    impl_->Sync(false);
    btTransform poseA, poseB;
    const ColRec* ra = impl_->PlacedShape(a, poseA);
    const ColRec* rb = impl_->PlacedShape(b, poseB);
    // Cleared before the early return, so the caller gets a zero direction whenever the depth is
    // 0.
    if (direction) *direction = Vector3(0);
    if (!ra || !rb || ra == rb) return 0;
    // Stand-ins with the two shapes where they are: a part of a body has no
    // Bullet object of its own.
    btCollisionObject oa, ob;
    oa.setCollisionShape(ra->shape.get());
    oa.setWorldTransform(poseA);
    ob.setCollisionShape(rb->shape.get());
    ob.setWorldTransform(poseB);
    struct Deepest : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* a;
        float depth = 0;
        btVector3 out{0, 0, 0};
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            // Distances are negative where shapes overlap, and the deepest point wins: -0.02,
            // -0.05 and 0.01 give a depth of 0.05. Starting at 0 leaves out shapes that merely
            // touch.
            if (-p.getDistance() > depth) {
                depth = -p.getDistance();
                // The normal points from the second object to the first.
                out = w0->getCollisionObject() == a ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
            }
            return 0;
        }
    } cb;
    cb.a = &oa;
    impl_->world.contactPairTest(&oa, &ob, cb);
    // Skipped at zero depth, where the normal is still the zero vector and cannot be normalized.
    if (direction && cb.depth > 0) *direction = FromBt(cb.out.normalized());
    return cb.depth;
}

// Without a body record, it returns the pending value that SetVelocity and AddForce store on the
// component.
Vector3 PhysicsWorld::Velocity(const Rigidbody& rb, bool angular) {
    BodyRec* b = impl_->Fresh(rb);
    if (!b) return angular ? rb.pendingAngularVelocity_ : rb.pendingVelocity_;
    return FromBt(angular ? b->rb->getAngularVelocity() : b->rb->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Rigidbody& rb, const Vector3& v, bool angular) {
    BodyRec* b = impl_->Fresh(rb);
    if (!b) {
        (angular ? rb.pendingAngularVelocity_ : rb.pendingVelocity_) = v;
        return;
    }
    if (b->kinematic) return;
    // Bullet's velocity setters ignore the axis factors, so they are applied by hand: factors (1,
    // 0, 1) turn (2, 5, 0) into (2, 0, 0).
    if (angular) b->rb->setAngularVelocity(ToBt(v) * b->rb->getAngularFactor());
    else b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
    // A sleeping body would otherwise hold the new velocity without moving.
    b->rb->activate(true);
}

// Before the body exists, a linear impulse or velocity change is added to the pending velocity,
// while torques and the modes that act over a step are dropped. Kinematic bodies ignore the call.
void PhysicsWorld::AddForce(Rigidbody& rb, const Vector3& f, ForceMode mode, bool torque) {
    BodyRec* b = impl_->Fresh(rb);
    if (!b) {
        if (!torque && mode == ForceMode::VelocityChange) rb.pendingVelocity_ += f;
        // An impulse of 6 on a mass of 2 adds 3. The floor prevents a division by zero.
        if (!torque && mode == ForceMode::Impulse) rb.pendingVelocity_ += f / std::max(rb.mass, 1e-6f);
        return;
    }
    if (b->kinematic) return;
    btRigidBody& body = *b->rb;
    btVector3 v = ToBt(f);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force: body.applyCentralForce(v); break;
            // Bullet divides forces by mass, so multiplying here makes the acceleration the same
            // for every mass.
            case ForceMode::Acceleration: body.applyCentralForce(v * b->mass); break;
            case ForceMode::Impulse: body.applyCentralImpulse(v); break;
            case ForceMode::VelocityChange:
                body.setLinearVelocity(body.getLinearVelocity() + v * body.getLinearFactor());
                break;
        }
    } else {
        switch (mode) {
            case ForceMode::Force: body.applyTorque(v); break;
            case ForceMode::Acceleration: {
                // torque = I * alpha, with I the world inertia of the body.
                btVector3 inv = body.getInvInertiaDiagLocal();
                // Bullet stores the inverse inertia, so it is inverted back. An axis with inverse
                // 0 cannot turn and stays 0: (0.5, 0.25, 0) gives (2, 4, 0).
                btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
                btMatrix3x3 rot = body.getWorldTransform().getBasis();
                // The inertia is diagonal in the body's own axes alone. The vector is turned into
                // them, scaled per axis and turned back; the transpose of a rotation is its
                // inverse.
                btVector3 local = rot.transpose() * v;
                body.applyTorque(rot * (local * diag));
                break;
            }
            case ForceMode::Impulse: body.applyTorqueImpulse(v); break;
            case ForceMode::VelocityChange:
                body.setAngularVelocity(body.getAngularVelocity() + v * body.getAngularFactor());
                break;
        }
    }
    body.activate(true);
}

Vector3 PhysicsWorld::WorldCenterOfMass(const Rigidbody& rb) {
    BodyRec* b = impl_->Fresh(rb);
    if (!b) return rb.transform().position();
    // Uses the scene's pose with the principal offset, the same product PlaceBody hands to Bullet.
    return FromBt((bt::PoseOf(rb.transform()) * b->principal).getOrigin());
}

// A body that is merely about to sleep counts as awake, and so does a kinematic or unregistered
// one.
bool PhysicsWorld::IsSleeping(const Rigidbody& rb) {
    BodyRec* b = impl_->Fresh(rb);
    return b && !b->kinematic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleep) {
    BodyRec* b = impl_->Fresh(rb);
    if (!b || b->kinematic) return;
    if (sleep) {
        // Velocities are cleared so the body does not resume its old motion when it wakes.
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        // The forced call also replaces states that disable sleeping, which the plain setter
        // leaves alone.
        b->rb->forceActivationState(ISLAND_SLEEPING);
    } else {
        b->rb->forceActivationState(ACTIVE_TAG);
        // Restarts the idle timer, so time spent at rest before does not send the body back to
        // sleep at once.
        b->rb->setDeactivationTime(0);
    }
}

}  // namespace up
