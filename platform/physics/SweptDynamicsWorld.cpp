/*
 * Keeps fast bodies from passing through obstacles by sweeping a ball along each one's predicted
 * path, twice in a Bullet step. Before the solver runs, createPredictiveContacts turns a hit into
 * a contact that is still apart, so the solver can brake the body. Afterwards integrateTransforms
 * sweeps again with the solved velocities and cuts the move short at whatever is still in the way.
 * Both go through NeedsSweep and Sweep, and share begun_, which makes the filter prepare at most
 * once per step.
 */
#include "platform/physics/internal/SweptDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace up::bt {

namespace {

// The nearest hit of a swept ball that the filter lets stop the mover, taken
// only where the ball moves into the surface (a graze or a move away from it
// is no hit), as Bullet's own sweep does.
struct SweepResult : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* mover;
    // Sweep fills this and the next three fields after construction; they must be set before
    // convexSweepTest, which calls back into needsCollision and addSingleResult.
    btOverlappingPairCache* pairs;
    btDispatcher* dispatcher;
    const SweepFilter* filter;
    btScalar allowedPenetration;
    btVector3 normal{0, 0, 0};

    SweepResult(const btCollisionObject* m, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), mover(m) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (other == mover || !other->hasContactResponse()) return false;
        auto* a = const_cast<btCollisionObject*>(mover);
        if (pairs->getOverlapFilterCallback() && !pairs->needsBroadphaseCollision(proxy, a->getBroadphaseHandle()))
            return false;
        auto* b = const_cast<btCollisionObject*>(other);
        if (!dispatcher->needsCollision(a, b) || !dispatcher->needsResponse(a, b)) return false;
        return filter->StopsSweep(*mover, *other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The dot product is the distance the whole move goes into the surface, negated. With 0.04
        // allowed, a move (0,-1,0) onto a floor with normal (0,1,0) gives -1 and counts; a slide
        // (1,0,0) gives 0 and is dropped, leaving the closest hit as it was.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration) return 1;
        normal = n;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

}  // namespace

SweptDynamicsWorld::SweptDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                       btConstraintSolver* solver, btCollisionConfiguration* config,
                                       SweepFilter* filter)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), filter_(filter) {}

// For an active dynamic body `to` is filled even when the answer is false, and integrateTransforms
// relies on that. Lengths are compared squared: with a threshold of 0.25 a move of 0.6 (0.36)
// sweeps, one of exactly 0.5 does not.
bool SweptDynamicsWorld::NeedsSweep(btRigidBody& body, btScalar dt, btTransform& to) const {
    if (!body.isActive() || body.isStaticOrKinematicObject()) return false;
    body.predictIntegratedTransform(dt, to);
    btScalar threshold = body.getCcdSquareMotionThreshold();
    btScalar motion = (to.getOrigin() - body.getWorldTransform().getOrigin()).length2();
    return getDispatchInfo().m_useContinuous && threshold > 0 && threshold < motion;
}

// The three outputs are written only when it returns true.
bool SweptDynamicsWorld::Sweep(btRigidBody& body, const btTransform& to, btScalar& fraction, btVector3& normal,
                               const btCollisionObject*& hitObject) {
    // Done on the first sweep, so a step without fast bodies skips this work.
    if (!begun_) {
        filter_->BeginSweeps();
        begun_ = true;
    }
    const btTransform& from = body.getWorldTransform();
    SweepResult result(&body, from.getOrigin(), to.getOrigin());
    result.pairs = getBroadphase()->getOverlappingPairCache();
    result.dispatcher = getDispatcher();
    result.filter = filter_;
    result.allowedPenetration = getDispatchInfo().m_allowedCcdPenetration;
    btSphereShape ball(body.getCcdSweptSphereRadius());
    btTransform end(from.getBasis(), to.getOrigin());  // a ball: only the path counts
    convexSweepTest(&ball, from, end, result);
    if (!result.hasHit() || !(result.m_closestHitFraction < 1)) return false;
    fraction = result.m_closestHitFraction;
    normal = result.normal;
    hitObject = result.m_hitCollisionObject;
    return true;
}

void SweptDynamicsWorld::createPredictiveContacts(btScalar dt) {
    begun_ = false;
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1);
        btTransform to;
        if (!NeedsSweep(body, dt, to)) continue;
        btScalar fraction;
        btVector3 normal;
        const btCollisionObject* hit = nullptr;
        if (!Sweep(body, to, fraction, normal, hit)) continue;
        // A contact at the hit, still apart by the distance left to it: the
        // solver keeps the body from closing more than that gap this step.
        const btTransform& from = body.getWorldTransform();
        btVector3 move = (to.getOrigin() - from.getOrigin()) * fraction;
        // Only the part of the move along the normal counts: a move of (3,-4,0) onto a floor with
        // normal (0,1,0) is 5 long but leaves a gap of 4.
        btScalar gap = move.dot(-normal);
        btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, hit);
        m_predictiveManifolds.push_back(manifold);
        // The ball's centre at the hit, not the touched surface point. The other end is the body's
        // own origin, so the radius cancels out of the gap.
        btVector3 pointB = from.getOrigin() + move;
        btManifoldPoint point(btVector3(0, 0, 0), hit->getWorldTransform().inverse() * pointB, normal, gap);
        // The true flag marks the point as predictive, so Bullet accepts a gap beyond the
        // manifold's breaking distance. The manifold stores a copy, hence the edits through p.
        btManifoldPoint& p = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
        p.m_combinedRestitution = 0;
        p.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, hit);
        p.m_positionWorldOnA = from.getOrigin();
        p.m_positionWorldOnB = pointB;
    }
}

void SweptDynamicsWorld::integrateTransforms(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1);
        // Must come before NeedsSweep, which leaves `to` unset for these bodies.
        if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
        btTransform to;
        if (NeedsSweep(body, dt, to)) {
            btScalar fraction;
            btVector3 normal;
            const btCollisionObject* hit = nullptr;
            if (Sweep(body, to, fraction, normal, hit)) {
                // The move ends at the hit; the velocity stays for the contact to answer next step.
                body.setHitFraction(fraction);
                // Predicting again over the shortened time scales the turn as well as the path: at
                // fraction 0.25 a step of 0.02 s becomes 0.005 s.
                body.predictIntegratedTransform(dt * fraction, to);
                body.setHitFraction(0);
            }
        }
        body.proceedToTransform(to);
    }
}

}  // namespace up::bt
