// Bullet's discrete dynamics world with its continuous sweeps answered by a
// filter of ours. Private to the physics module.
//
// A body that moves farther in one step than its CCD motion threshold is
// swept twice per step, as Bullet does it: before the solver, a ball of its
// swept-sphere radius from its pose to its predicted pose adds a predictive
// contact at the first hit; after the solver, the same sweep clamps its move
// to that hit. Bullet's own sweeps stop at everything the pair filter lets
// the body touch, including the other parts of a ragdoll that fly along with
// it; here the filter decides, so a limb's sweep can pass its own figure and
// still stop at the floor. Unlike Bullet's, compound bodies sweep too.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace up::bt {

class SweepFilter {
public:
    virtual ~SweepFilter() = default;
    // Once per step, before that step's first sweep.
    virtual void BeginSweeps() = 0;
    // True when `other` may stop the sweep of `mover`. Only asked for
    // objects that the pair filter and the dispatcher let `mover` touch with
    // a contact response.
    virtual bool StopsSweep(const btCollisionObject& mover, const btCollisionObject& other) const = 0;
};

class SweptDynamicsWorld : public btDiscreteDynamicsWorld {
public:
    SweptDynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                       btCollisionConfiguration* config, SweepFilter* filter);

protected:
    void createPredictiveContacts(btScalar dt) override;
    void integrateTransforms(btScalar dt) override;

private:
    // Where the body's move to `to` first hits something that stops it:
    // true with the hit in `fraction` (0..1 of the move), `normal` (world,
    // against the move) and `hitObject`.
    bool Sweep(btRigidBody& body, const btTransform& to, btScalar& fraction, btVector3& normal,
               const btCollisionObject*& hitObject);
    // True when the body moves far enough this step to be swept; `to` gets its predicted pose.
    bool NeedsSweep(btRigidBody& body, btScalar dt, btTransform& to) const;

    SweepFilter* filter_;
    bool begun_ = false;  // BeginSweeps ran in this step
};

}  // namespace up::bt
