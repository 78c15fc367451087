// Switches a humanoid rider between its animation and a set of physical
// bodies, and pushes those bodies. The first body is the hip: it takes the
// launch impulse, the camera follows it and the flight-end test reads it.
#pragma once

#include <vector>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Rigidbody;

class Ragdoll : public Component {
public:
    std::vector<Ref<Rigidbody>> ragdollBodies;  // hip first; empty: collected when created
    Ref<Animator> anim;                         // switched off while physical

    void Awake() override;

    // Takes `animator` if none is set, then SetRagdollState(ragdollOn).
    void Setup(Animator* animator, bool ragdollOn);
    // true: limp and physical in world space; false: animated, bodies kinematic.
    void SetRagdollState(bool state);
    // Every body gets a velocity change of `dir`, independent of its mass.
    void Force(const Vector3& dir);
    // The hip alone gets an impulse of `dir`.
    void Velocity(const Vector3& dir);
    // The first body, or null without bodies.
    Rigidbody* GetHip() const;
    // Moves every body and every collider's object under the rider to physics
    // layer `layer`, wherever the switch has put the hip.
    void SetLayer(int layer);

    static void Reflect(Reflector<Ragdoll>& r);
};

}  // namespace up
