// Bullet-side records of the physics world: what the world keeps per body,
// collider, static group and joint, the filter data Bullet's objects point
// to, and small helpers shared by the world's phases. Private to
// platform/physics.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/BulletShapes.h"

namespace up {

class Joint;
class Rigidbody;

namespace physics_internal {

using bt::FromBt;
using bt::ToBt;


constexpr float kFriction = 0.6f;        // every surface; no physics materials yet
constexpr float kSleepLinear = 0.1f;     // m/s below which a body may fall asleep (after 2 s)
constexpr float kSleepAngular = 0.1f;    // rad/s
constexpr float kMaxRayLength = 1e6f;    // an "infinite" ray, world units
constexpr float kTouchTolerance = 1e-4f; // overlap queries count touching within this distance
constexpr float kCcdMotion = 0.5f;       // metres per step (30 m/s) above which bodies sweep; floors are thicker
// A fast body's sweep stops at static colliders and at the bodies of other
// objects, never at those of its own: bodies joined to it through any chain
// of joints, or under the same root object (a ragdoll's limbs fly along with
// their hip, and a sweep that takes them for standing obstacles stalls it).

struct BodyRec;
struct ColRec;
struct GroupRec;
struct JointRec;

enum class ObjKind : uint8_t { Collider, Body, Group };

// What the pair filter and the queries read from a Bullet object's user pointer.
struct FilterInfo {
    ObjKind kind = ObjKind::Collider;
    int layer = 0;
    bool trigger = false;
    bool moving = false;   // belongs to a body, dynamic or kinematic
    bool dynamic = false;  // belongs to a simulated body
    bool off = false;      // takes part in no contact (detectCollisions off, no shape)
    const BodyRec* owner = nullptr;
    ColRec* col = nullptr;
    BodyRec* body = nullptr;
    GroupRec* group = nullptr;
};

// How a collider is represented in Bullet.
enum class Role : uint8_t {
    None,      // not built (no shape)
    Static,    // own object, follows its transform, never simulated
    Attached,  // own object that follows its body (triggers of a body)
    Part,      // a child of its body's shape (solid colliders of a body)
    Grouped,   // a child of its parent's group shape (static colliders that share a parent)
};

struct ColRec {
    Collider* comp = nullptr;
    const Transform* t = nullptr;  // the collider's own transform
    uint32_t serial = 0;
    size_t index = 0;
    BodyRec* body = nullptr;
    std::vector<const Transform*> chain;  // own transform up to the body's (or the root) when assigned
    bool ownerDirty = true;
    bool built = false;
    ColliderGeometry geom;
    Vector3 scale{1, 1, 1};
    bool trigger = false;
    int layer = 0;
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0;
    Role role = Role::None;
    std::unique_ptr<btCollisionObject> object;  // Static and Attached roles
    bool inWorld = false;
    bool needsReadd = false;
    btTransform local = btTransform::getIdentity();  // Part role: pose in the body's transform frame
    uint64_t version = 0;
    FilterInfo filter;
    // Grouped role.
    GroupRec* group = nullptr;
    int child = -1;                  // index among the group's children
    Vector3 localPosition{0};        // the transform's local values when it joined
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1};
    bool loose = false;              // moved against its parent once: stays out of groups
    bool piecesAllowed = false;      // built while static: a long box may be in pieces
};

// Static colliders of one parent with the same trigger flag and layer, as
// children of one Bullet object that follows the parent: moving a road
// segment moves a few objects instead of every coin and building on it.
struct GroupRec {
    const Transform* anchor = nullptr;  // the members' parent
    bool trigger = false;
    int layer = 0;
    btCompoundShape compound{true};
    btCollisionObject object;
    std::vector<ColRec*> members;  // in child order
    bool inWorld = false;
    uint64_t version = 0;          // the anchor's, when the object was placed
    Vector3 scale{1};              // the anchor's world scale then
    FilterInfo filter;
};

struct BodyRec {
    Rigidbody* comp = nullptr;
    Transform* t = nullptr;  // the body's own transform
    uint32_t serial = 0;
    size_t index = 0;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    btTransform principal = btTransform::getIdentity();  // centre-of-mass frame in the transform frame
    btVector3 unitInertia{1, 1, 1};                      // principal inertia for a mass of 1
    std::vector<ColRec*> parts;     // solid colliders, in creation order
    std::vector<ColRec*> attached;  // triggers
    std::vector<JointRec*> joints;
    bool shapeDirty = true;
    bool inWorld = false;
    bool needsReadd = false;
    bool settingsApplied = false;
    // Settings as applied to Bullet.
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    float drag = -1, angularDrag = -1;
    RigidbodyConstraints constraints;
    bool detect = true;
    int layer = 0;
    uint64_t version = 0;
    bool posed = false;
    int assembly = -1;  // bodies with the same value are one object to the sweeps (set before each step's sweeps)
    FilterInfo filter;
};

struct JointRec {
    Joint* comp = nullptr;
    size_t index = 0;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;  // null: fixed to the world
    std::unique_ptr<btTypedConstraint> constraint;
    bool framesKnown = false;
    btTransform frameA, frameB;  // in A's transform frame, in B's transform frame (or the world)
    bool dirty = true;
};

struct TriggerEvent {
    uint64_t key;
    Collider* a;
    Collider* b;
};

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

inline bool ShouldPair(const FilterInfo& a, const FilterInfo& b) {
    if (a.off || b.off) return false;
    if (a.owner && a.owner == b.owner) return false;  // parts of one body
    if (!a.moving && !b.moving) return false;         // static against static
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;  // nothing would respond
    return PhysicsSettings::Collides(a.layer, b.layer);
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* f0 = static_cast<const FilterInfo*>(o0->getUserPointer());
        auto* f1 = static_cast<const FilterInfo*>(o1->getUserPointer());
        return f0 && f1 && ShouldPair(*f0, *f1);
    }
};

// Drag as a per-step divisor (v *= 1 / (1 + drag dt)) turned into Bullet damping (v *= (1 - d)^dt).
inline float DampingFor(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

inline btVector3 Factor(bool fx, bool fy, bool fz) { return btVector3(fx ? 0.0f : 1.0f, fy ? 0.0f : 1.0f, fz ? 0.0f : 1.0f); }

// World pose (without scale) of a point of a transform, and the transform's
// world scale, from its cached world matrix in one go.
struct WorldFrame {
    btTransform pose;
    Vector3 scale;
};
inline WorldFrame FrameOf(const Transform& t, const Vector3& localPoint) {
    const Matrix4& m = t.localToWorldMatrix();
    Vector3 c0(m[0]), c1(m[1]), c2(m[2]);
    Vector3 s(glm::length(c0), glm::length(c1), glm::length(c2));
    if (glm::dot(glm::cross(c0, c1), c2) < 0) s.x = -s.x;  // mirrored: keep a proper rotation
    Vector3 x = s.x != 0 ? c0 / s.x : Vector3(1, 0, 0);
    Vector3 y = s.y != 0 ? c1 / s.y : Vector3(0, 1, 0);
    Vector3 z = s.z != 0 ? c2 / s.z : Vector3(0, 0, 1);
    Vector3 p(m * Vector4(localPoint, 1));
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    return {btTransform(basis, ToBt(p)), glm::abs(s)};
}

inline int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}


}  // namespace physics_internal

using namespace physics_internal;

}  // namespace up
