/*
 * Poses bones by rule after animation: LateUpdate walks the constraints in order and hands each to
 * the solver for its kind. A solver first calls TakeBase, which puts the bone back to its incoming
 * pose, then works out a new local pose and stores it through Write or WritePosition. Those
 * remember what was stored, and the next TakeBase compares the bone with it to tell a fresh pose
 * from the rig's own output. This memory sits in runtime_, matched to the constraints by index.
 */
#include "platform/animation/ProceduralRig.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"

namespace up {

namespace {

Quaternion FromTo(const Vector3& from, const Vector3& to) {
    // Shortest rotation taking unit vector `from` onto unit vector `to`.
    float d = glm::dot(from, to);
    if (d > 0.999999f) return Quaternion(1, 0, 0, 0);
    // At half a turn both the cross product and 1 + d vanish, so an axis at right angles to `from`
    // is picked instead. The 0.9 test keeps `side` from lying nearly along `from`: for (1, 0, 0)
    // it takes y and turns about z.
    if (d < -0.999999f) {
        Vector3 side = std::abs(from.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        return glm::angleAxis(Mathf::PI, glm::normalize(glm::cross(from, side)));
    }
    Vector3 axis = glm::cross(from, to);
    // For a right angle d = 0 and the axis has length 1, so normalising gives w = 0.707, the
    // cosine of half of 90 degrees.
    return glm::normalize(Quaternion(1 + d, axis.x, axis.y, axis.z));  // half-angle form
}

float SafeAcos(float x) { return std::acos(Mathf::Clamp(x, -1.0f, 1.0f)); }

Quaternion ParentRotation(const Transform* t) { return t->parent() ? t->parent()->rotation() : Quaternion(1, 0, 0, 0); }

}  // namespace

void RigConstraint::Reflect(Reflector<RigConstraint>& r) {
    r.Field("kind", &RigConstraint::kind);
    r.Field("bone", &RigConstraint::bone);
    r.Field("target", &RigConstraint::target);
    r.Field("hint", &RigConstraint::hint);
    r.Field("weight", &RigConstraint::weight);
    r.Field("axis", &RigConstraint::axis);
    r.Field("amount", &RigConstraint::amount);
    r.Field("maxAngle", &RigConstraint::maxAngle);
    r.Field("frequency", &RigConstraint::frequency);
    r.Field("smoothTime", &RigConstraint::smoothTime);
}

void ProceduralRig::Reflect(Reflector<ProceduralRig>& r) {
    r.Field("constraints", &ProceduralRig::constraints);
    r.Field("weight", &ProceduralRig::weight);
}

void ProceduralRig::TakeBase(BoneMemory& m, Transform* bone) {
    if (m.bone.Get() != bone) {
        m = BoneMemory{};
        m.bone = bone;
    }
    // Say the base is 10 degrees and the rule wrote 15. If the bone still shows 15, the base stays
    // 10; if it shows 12, something else posed it and 12 becomes the base. Rotation and position
    // are tested apart, since a clip may drive just one of them.
    if (!m.written || bone->localRotation() != m.writtenRotation) m.baseRotation = bone->localRotation();
    if (!m.written || bone->localPosition() != m.writtenPosition) m.basePosition = bone->localPosition();
    // Until this frame's write, the bone shows its base pose.
    bone->SetLocalRotation(m.baseRotation);
    bone->SetLocalPosition(m.basePosition);
    m.writtenRotation = m.baseRotation;
    m.writtenPosition = m.basePosition;
    m.written = true;
}

void ProceduralRig::Write(BoneMemory& m, Transform* bone, const Quaternion& localRotation) {
    bone->SetLocalRotation(localRotation);
    // Read back from the bone rather than taken from the argument, because TakeBase compares for
    // exact equality.
    m.writtenRotation = bone->localRotation();
}

void ProceduralRig::WritePosition(BoneMemory& m, Transform* bone, const Vector3& localPosition) {
    bone->SetLocalPosition(localPosition);
    m.writtenPosition = bone->localPosition();
}

void ProceduralRig::LateUpdate() {
    if (runtime_.size() != constraints.size()) runtime_.resize(constraints.size());
    float rigWeight = Mathf::Clamp01(weight);
    for (size_t i = 0; i < constraints.size(); ++i) {
        const RigConstraint& c = constraints[i];
        float w = rigWeight * Mathf::Clamp01(c.weight);
        if (!c.bone) continue;
        switch (c.kind) {
            case RigConstraintKind::LookAt: LookAt(c, runtime_[i], w); break;
            case RigConstraintKind::Lean: Lean(c, runtime_[i], w); break;
            case RigConstraintKind::Bob: Bob(c, runtime_[i], w); break;
            case RigConstraintKind::TwoBoneIK: TwoBoneIK(c, runtime_[i], w); break;
        }
    }
}

void ProceduralRig::LookAt(const RigConstraint& c, Runtime& rt, float w) {
    Transform* bone = c.bone.Get();
    TakeBase(rt.a, bone);
    // These exits come after TakeBase, so a rule without target or weight leaves the bone at its
    // incoming pose, not at its last turn.
    if (!c.target || w <= 0 || glm::length(c.axis) < 1e-6f) return;
    Vector3 toTarget = c.target->position() - bone->position();
    if (glm::length(toTarget) < 1e-6f) return;
    Quaternion world = bone->rotation();
    Vector3 aim = glm::normalize(world * glm::normalize(c.axis));
    Quaternion turn = FromTo(aim, glm::normalize(toTarget));
    float angle = glm::angle(turn);
    float limit = glm::radians(std::max(0.0f, c.maxAngle));
    // Slerp from identity scales the angle. With maxAngle 30 and a target 90 degrees off, the
    // fraction is 1/3 and the turn 30 degrees; a weight of 0.5 then makes it 15.
    if (angle > limit && angle > 1e-6f) turn = glm::slerp(Quaternion(1, 0, 0, 0), turn, limit / angle);
    turn = glm::slerp(Quaternion(1, 0, 0, 0), turn, w);
    Write(rt.a, bone, glm::inverse(ParentRotation(bone)) * turn * world);
}

void ProceduralRig::Lean(const RigConstraint& c, Runtime& rt, float w) {
    Transform* bone = c.bone.Get();
    TakeBase(rt.a, bone);
    // Sideways speed of the rig's object along its own right axis, units per second.
    Vector3 pos = transform().position();
    float dt = Time::deltaTime;
    float sideways = 0;
    if (rt.hasLastPosition && dt > 0) sideways = glm::dot(pos - rt.lastPosition, transform().right()) / dt;
    rt.lastPosition = pos;
    rt.hasLastPosition = true;
    // Moving right at 4 units per second with amount 0.5 gives a goal of -2 degrees. The weight is
    // applied after smoothing, so changing it does not disturb the smoothed lean.
    float goal = Mathf::Clamp(-sideways * c.amount, -c.maxAngle, c.maxAngle);
    if (dt > 0) rt.lean = Mathf::SmoothDamp(rt.lean, goal, rt.leanVelocity, std::max(c.smoothTime, 1e-3f), dt);
    if (glm::length(c.axis) < 1e-6f) return;
    Quaternion roll = glm::angleAxis(glm::radians(rt.lean * w), glm::normalize(c.axis));
    Write(rt.a, bone, rt.a.baseRotation * roll);
}

void ProceduralRig::Bob(const RigConstraint& c, Runtime& rt, float w) {
    Transform* bone = c.bone.Get();
    TakeBase(rt.a, bone);
    float s = std::sin(2.0f * Mathf::PI * c.frequency * float(Time::time));
    WritePosition(rt.a, bone, rt.a.basePosition + c.axis * (c.amount * s * w));
}

void ProceduralRig::TwoBoneIK(const RigConstraint& c, Runtime& rt, float w) {
    Transform* end = c.bone.Get();
    Transform* mid = end->parent();
    Transform* root = mid ? mid->parent() : nullptr;
    if (!root) {
        Log::ErrorOnce("rig-chain:" + end->gameObject().name,
                       "ProceduralRig on '" + gameObject().name + "': TwoBoneIK bone '" + end->gameObject().name +
                           "' needs a parent and a grandparent");
        return;
    }
    TakeBase(rt.a, root);
    TakeBase(rt.b, mid);
    if (!c.target || w <= 0) return;

    // Analytic two-bone solve in world space: set the middle angle from the
    // triangle's side lengths, then swing the chain onto the target.
    Vector3 a = root->position(), b = mid->position(), e = end->position(), t = c.target->position();
    float lab = glm::length(b - a), lbe = glm::length(e - b);
    if (lab < 1e-5f || lbe < 1e-5f || glm::length(e - a) < 1e-5f) return;
    // Keeps the triangle open: two bones of length 1 and a target 3 away give 1.9998, an almost
    // straight chain. The lower bound avoids dividing by zero below.
    float lat = Mathf::Clamp(glm::length(t - a), 1e-4f, (lab + lbe) * 0.9999f);
    Vector3 ae = glm::normalize(e - a), ab = glm::normalize(b - a), ba = -ab, be = glm::normalize(e - b);
    float rootAngle0 = SafeAcos(glm::dot(ae, ab));
    float midAngle0 = SafeAcos(glm::dot(ba, be));
    // Law of cosines. With both bones and the distance equal to 1, each quotient is -1 / -2 = 0.5,
    // so both angles become 60 degrees.
    float rootAngle1 = SafeAcos((lbe * lbe - lab * lab - lat * lat) / (-2 * lab * lat));
    float midAngle1 = SafeAcos((lat * lat - lab * lab - lbe * lbe) / (-2 * lab * lbe));

    Vector3 bendRef = c.hint ? c.hint->position() - a : b - a;
    Vector3 bendAxis = glm::cross(ae, bendRef);
    // A straight chain with no usable hint has no bend plane, so the root's own x axis supplies
    // one.
    if (glm::length(bendAxis) < 1e-6f) bendAxis = glm::cross(ae, root->rotation() * Vector3(1, 0, 0));
    if (glm::length(bendAxis) < 1e-6f) return;
    bendAxis = glm::normalize(bendAxis);

    Quaternion rootWorld = root->rotation(), midWorld = mid->rotation();
    // The axis is taken into each bone's own space because the bend is multiplied on the right of
    // the local rotation.
    Quaternion rootBend = glm::angleAxis(rootAngle1 - rootAngle0, glm::inverse(rootWorld) * bendAxis);
    Quaternion midBend = glm::angleAxis(midAngle1 - midAngle0, glm::inverse(midWorld) * bendAxis);
    Quaternion rootLocal = root->localRotation() * rootBend;
    Quaternion midLocal = mid->localRotation() * midBend;
    // Swing: the bent chain's root-to-end direction onto the target.
    root->SetLocalRotation(rootLocal);
    mid->SetLocalRotation(midLocal);
    // The end's position is read through the hierarchy, so both bent rotations must already be on
    // the bones. The Write calls below then replace them with the weighted blend.
    Vector3 ae1 = end->position() - a;
    if (glm::length(ae1) > 1e-6f && glm::length(t - a) > 1e-6f) {
        Quaternion swing = FromTo(glm::normalize(ae1), glm::normalize(t - a));
        rootLocal = glm::inverse(ParentRotation(root)) * swing * root->rotation();
    }
    Write(rt.a, root, glm::slerp(rt.a.baseRotation, rootLocal, w));
    Write(rt.b, mid, glm::slerp(rt.b.baseRotation, midLocal, w));
}

}  // namespace up
