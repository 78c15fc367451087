// ProceduralRig: poses bones by rule every LateUpdate, on top of whatever the
// Animator wrote this frame - a head that looks at a target, a spine that
// leans into sideways motion, a bob, a two-bone reach (hand to handlebar,
// foot to pedal). Destroying the component (a ragdoll taking over) stops it:
// the bones keep their last pose and nothing touches them again.
//
// Content: {"type": "ProceduralRig", "constraints": [
//     {"kind": "LookAt", "bone": "@Hip/Spine/Head:Transform", "target": "@../Handlebar:Transform", "maxAngle": 40},
//     {"kind": "TwoBoneIK", "bone": "@Hip/Spine/ArmL/ForearmL:Transform", "target": "@Grip:Transform"}]}
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace up {

template <class T> class Reflector;

UPSHIFT_ENUM(RigConstraintKind, LookAt, Lean, Bob, TwoBoneIK)

struct RigConstraint {
    static void Reflect(Reflector<RigConstraint>& r);

    RigConstraintKind kind = RigConstraintKind::LookAt;
    // LookAt, Lean, Bob: the posed bone. TwoBoneIK: the end of the chain (hand
    // or foot); its parent and grandparent bend so that it reaches `target`.
    Ref<Transform> bone;
    Ref<Transform> target;  // LookAt: what to face; TwoBoneIK: where the end goes
    Ref<Transform> hint;    // TwoBoneIK: the middle joint bends toward it (null: keeps its present bend plane)
    float weight = 1;       // default 1; 0..1, share of the rule's pose over the incoming one
    Vector3 axis{0, 0, 1};  // default +z; LookAt: bone-local axis to aim; Lean: bone-local axis to roll about; Bob: bone-local direction
    float amount = 0.5f;    // default 0.5; Lean: degrees per unit/s of sideways speed; Bob: amplitude in units
    float maxAngle = 30;    // default 30; LookAt and Lean: largest turn, degrees
    float frequency = 2;    // default 2; Bob: cycles per second of game time
    float smoothTime = 0.15f;  // default 0.15; Lean: seconds to follow a change of speed
};

class ProceduralRig : public Component {
public:
    static void Reflect(Reflector<ProceduralRig>& r);

    std::vector<RigConstraint> constraints;  // applied in order
    float weight = 1;                        // default 1; 0..1, scales every constraint

    void LateUpdate() override;

private:
    // What the rig wrote to one bone last frame: when the bone still holds it,
    // no one else posed the bone since, and the rule starts again from `base`
    // rather than from its own output (so offsets never pile up).
    struct BoneMemory {
        Ref<Transform> bone;
        Quaternion baseRotation{1, 0, 0, 0}, writtenRotation{1, 0, 0, 0};
        Vector3 basePosition{0}, writtenPosition{0};
        bool written = false;
    };
    struct Runtime {
        BoneMemory a, b;  // the bone (TwoBoneIK: the chain's root and middle)
        Vector3 lastPosition{0};
        bool hasLastPosition = false;
        float lean = 0, leanVelocity = 0;  // degrees, degrees per second
    };

    static void TakeBase(BoneMemory& m, Transform* bone);
    static void Write(BoneMemory& m, Transform* bone, const Quaternion& localRotation);
    static void WritePosition(BoneMemory& m, Transform* bone, const Vector3& localPosition);

    void LookAt(const RigConstraint& c, Runtime& rt, float w);
    void Lean(const RigConstraint& c, Runtime& rt, float w);
    void Bob(const RigConstraint& c, Runtime& rt, float w);
    void TwoBoneIK(const RigConstraint& c, Runtime& rt, float w);

    std::vector<Runtime> runtime_;
};

}  // namespace up
