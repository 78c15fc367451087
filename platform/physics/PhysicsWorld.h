// PhysicsWorld: the simulation of one Scene (Bullet underneath; no Bullet type
// leaves this module). Components register themselves when enabled; the main
// loop calls, once per fixed step,
//     scene.RunFixedUpdate();
//     PhysicsWorld::Find(scene)->Step(Time::fixedDeltaTime);   (StepFrame)
// A step (1) brings the world up to date with the scene: new, removed and
// re-layered bodies and colliders, changed fields, moved transforms (only
// those whose Transform::version changed); (2) advances the simulation;
// (3) writes dynamic bodies back to their transforms; (4) calls
// OnTriggerEnter once per begun overlap on both sides: on the components of
// each collider's object and of its body's object, each with the other
// collider; (5) calls the step listeners.
//
// Contracts:
// - Overlaps are tested at each step's poses, not swept: a pair that must
//   report has to overlap at some step, so along the motion the two shapes
//   together must be longer than the distance moved in one step (speed / 60).
// - A trigger reports only against colliders of other bodies or against
//   static colliders when one side belongs to a Rigidbody (two static
//   colliders never report), and only for layer pairs that the matrix lets
//   collide.
// - Static colliders that share a parent, layer and trigger flag move as one
//   Bullet object with that parent; one that moves on its own within its
//   parent gets an object of its own from then on.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/Types.h"
#include "platform/physics/AABox.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RaycastHit.h"

namespace up {

class Scene;
class Component;
class Collider;
class Rigidbody;
class Joint;

class PhysicsWorld : public SceneSystem {
public:
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of `scene`, made on first use with the settings' gravity and
    // owned by the scene.
    static PhysicsWorld& For(Scene& scene);
    static PhysicsWorld* Find(const Scene& scene);
    static PhysicsWorld& Current();  // of Scene::Current()
    // Drops the world of `scene` now; its components fall out of the
    // simulation (they register again when re-enabled). A scene that goes
    // away takes its world with it without this.
    static void Release(Scene& scene);

    // One fixed step of `dt` seconds (see the top of this file).
    void Step(float dt);
    // Brings the broadphase up to date with the scene without stepping;
    // queries and the body methods do this themselves.
    void SyncTransforms();

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask, RaycastHit* hit,
                 bool hitTriggers);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask, bool hitTriggers);
    // Depth of the overlap of two colliders at their current poses, world
    // units (0 when apart or only touching); `direction` (may be null) gets
    // the unit direction that moves `a` out of `b`. 0 when either collider is
    // not in this world.
    float Penetration(const Collider& a, const Collider& b, Vector3* direction);
    // Whether a collider on `layerMask` may touch `box` (world units), judged
    // from each shape's box where its object stands now
    // (Collider::ShapeBounds) without the sync a query makes first.
    bool MayTouch(const AABox& box, int layerMask) const;

    // Calls `fn(dt)` after every step, after the trigger calls, for as long
    // as `owner` lives (camera follow and other work that belongs to the step).
    void AddStepListener(Component* owner, std::function<void(float dt)> fn);

    struct Stats {
        int bodies = 0;         // registered rigid bodies
        int colliders = 0;      // registered colliders
        int joints = 0;         // joints that are built
        int triggerPairs = 0;   // trigger overlaps after the last step
    };
    Stats stats() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    struct Impl;

    explicit PhysicsWorld(Scene& scene);

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Joint& j);
    void Unregister(Joint& j);

    AABox Bounds(const Collider& c);
    Vector3 Velocity(const Rigidbody& rb, bool angular);
    void SetVelocity(Rigidbody& rb, const Vector3& v, bool angular);
    void AddForce(Rigidbody& rb, const Vector3& f, ForceMode mode, bool torque);
    Vector3 WorldCenterOfMass(const Rigidbody& rb);
    bool IsSleeping(const Rigidbody& rb);
    void SetSleeping(Rigidbody& rb, bool sleep);

    std::unique_ptr<Impl> impl_;
};

}  // namespace up
