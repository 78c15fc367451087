#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SweptDynamicsWorld.h"

namespace up {

using bt::FromBt;
using bt::ToBt;

namespace {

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

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

bool ShouldPair(const FilterInfo& a, const FilterInfo& b) {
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
float DampingFor(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

btVector3 Factor(bool fx, bool fy, bool fz) { return btVector3(fx ? 0.0f : 1.0f, fy ? 0.0f : 1.0f, fz ? 0.0f : 1.0f); }

// World pose (without scale) of a point of a transform, and the transform's
// world scale, from its cached world matrix in one go.
struct WorldFrame {
    btTransform pose;
    Vector3 scale;
};
WorldFrame FrameOf(const Transform& t, const Vector3& localPoint) {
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

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}


}  // namespace

// ---- the world's state -------------------------------------------------------

struct PhysicsWorld::Impl : bt::SweepFilter {
    PhysicsWorld* self;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    bt::SweptDynamicsWorld world{&dispatcher, &broadphase, &solver, &config, this};
    PairFilter pairFilter;

    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<ColRec>> colliders;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<std::unique_ptr<GroupRec>> groups;  // in creation order
    struct GroupKey {
        const Transform* anchor;
        bool trigger;
        int layer;
        bool operator==(const GroupKey&) const = default;
    };
    struct GroupKeyHash {
        size_t operator()(const GroupKey& k) const {
            return std::hash<const void*>()(k.anchor) ^ (size_t(k.layer) << 1) ^ size_t(k.trigger);
        }
    };
    std::unordered_map<GroupKey, GroupRec*, GroupKeyHash> groupIndex;
    uint32_t nextSerial = 1;
    uint64_t matrixRevision = 0;
    bool jointsDirty = false;
    bool stepAabbs = false;  // a step follows this sync and refreshes active objects' boxes

    std::vector<uint64_t> pairs;  // trigger overlaps after the last step, sorted
    std::vector<TriggerEvent> found;

    struct Listener {
        Ref<Component> owner;
        std::function<void(float)> fn;
    };
    std::vector<Listener> listeners;

    explicit Impl(PhysicsWorld* s) : self(s) {
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
        world.setForceUpdateAllAabbs(false);  // static objects are updated when they move
        broadphase.m_deferedcollide = true;   // one tree-against-tree pass per step beats a query per moved proxy
        world.setGravity(ToBt(PhysicsSettings::gravity()));
        matrixRevision = PhysicsSettings::revision();
    }

    ~Impl() {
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

    BodyRec* BodyOf(const Rigidbody& rb) const {
        return rb.world_ == self && rb.slot_ >= 0 ? bodies[size_t(rb.slot_)].get() : nullptr;
    }
    ColRec* RecOf(const Collider& c) const {
        return c.world_ == self && c.slot_ >= 0 ? colliders[size_t(c.slot_)].get() : nullptr;
    }
    // The enabled Rigidbody of an object that is in this world, if any.
    BodyRec* BodyOn(const GameObject& go) const {
        for (auto& c : go.components())
            if (auto* rb = dynamic_cast<const Rigidbody*>(c.get()))
                if (BodyRec* b = BodyOf(*rb)) return b;
        return nullptr;
    }
    // The body brought up to date with the scene and its own fields.
    BodyRec* Fresh(const Rigidbody& rb) {
        BodyRec* b = BodyOf(rb);
        if (!b) return nullptr;
        Sync(false);
        ApplySettings(*b);
        FinishBody(*b);
        return b;
    }

    // ---- Bullet membership ---------------------------------------------------

    void AddObject(ColRec& c) {
        if (c.inWorld || !c.object) return;
        world.addCollisionObject(c.object.get());
        c.inWorld = true;
    }
    void RemoveObject(ColRec& c) {
        if (!c.inWorld) return;
        world.removeCollisionObject(c.object.get());
        c.inWorld = false;
    }
    void AddBody(BodyRec& b) {
        if (b.inWorld) return;
        world.addRigidBody(b.rb.get());
        b.inWorld = true;
        ApplyActivation(b);
        ApplyGravity(b);
    }
    void RemoveBody(BodyRec& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.rb.get());
        b.inWorld = false;
    }

    void ApplyActivation(BodyRec& b) {
        if (b.kinematic) b.rb->forceActivationState(DISABLE_DEACTIVATION);
        else if (b.rb->getActivationState() == DISABLE_DEACTIVATION || !b.rb->isActive()) {
            b.rb->forceActivationState(ACTIVE_TAG);
            b.rb->setDeactivationTime(0);
        }
    }

    void ApplyGravity(BodyRec& b) {
        if (b.gravity) {
            b.rb->setFlags(b.rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.rb->setGravity(world.getGravity());
        } else {
            b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.rb->setGravity(btVector3(0, 0, 0));
        }
    }

    // ---- filters ---------------------------------------------------------------

    void RefreshFilter(ColRec& c) {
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
    void RefreshFilter(BodyRec& b) {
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

    // ---- registration ----------------------------------------------------------

    void Register(Collider& comp) {
        auto rec = std::make_unique<ColRec>();
        rec->comp = &comp;
        rec->t = &comp.transform();
        rec->serial = nextSerial++;
        rec->index = colliders.size();
        comp.world_ = self;
        comp.slot_ = int(rec->index);
        colliders.push_back(std::move(rec));
    }

    void Unregister(Collider& comp) {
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

    void Register(Rigidbody& comp) {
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

    void Unregister(Rigidbody& comp) {
        BodyRec* b = BodyOf(comp);
        if (!b) return;
        comp.pendingVelocity_ = FromBt(b->rb->getLinearVelocity());
        comp.pendingAngularVelocity_ = FromBt(b->rb->getAngularVelocity());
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

    void Register(Joint& comp) {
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

    void Unregister(Joint& comp) {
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

    // ---- collider roles ----------------------------------------------------------

    // Leaves its body's lists (after its role was dropped).
    void Detach(ColRec& c) {
        if (!c.body) return;
        std::erase(c.body->parts, &c);
        std::erase(c.body->attached, &c);
        c.body = nullptr;
    }

    // A body whose parts change loses its shape until the next rebuild, so
    // that no Bullet structure keeps pointing at a part's old shape.
    void InvalidateShape(BodyRec& b) {
        if (b.inWorld) {
            RemoveBody(b);
            b.needsReadd = true;
        }
        b.rb->setCollisionShape(&b.empty);
        b.compound.reset();
        b.shapeDirty = true;
    }

    void SetRole(ColRec& c, Role role) {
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
            if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            c.object->setCollisionFlags(flags);
            c.object->forceActivationState(role == Role::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
            if (role == Role::Attached) c.body->attached.push_back(&c);
            RefreshFilter(c);
            c.version = 0;  // place it before it goes in
            c.needsReadd = true;
        } else if (role == Role::Part) {
            InvalidateShape(*c.body);
            auto& parts = c.body->parts;
            parts.insert(std::upper_bound(parts.begin(), parts.end(), &c,
                                          [](const ColRec* x, const ColRec* y) { return x->serial < y->serial; }),
                         &c);
            c.version = 0;
        } else if (role == Role::Grouped) {
            Join(c);
        }
    }

    Role WantedRole(const ColRec& c) const {
        if (!c.shape) return Role::None;
        if (!c.body) return c.t->parent() && !c.loose && !BulletShapes::IsPieced(*c.shape) ? Role::Grouped : Role::Static;
        return c.trigger ? Role::Attached : Role::Part;
    }

    // ---- groups of static colliders ---------------------------------------------

    void Join(ColRec& c) {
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
        btTransform local = anchorPose.inverse() * FrameOf(*c.t, c.geom.center).pose;
        c.localPosition = c.t->localPosition();
        c.localRotation = c.t->localRotation();
        c.localScale = c.t->localScale();
        c.group = g;
        c.child = int(g->members.size());
        g->members.push_back(&c);
        g->compound.addChildShape(local, c.shape.get());
        RefreshGroup(*g);
    }

    void Leave(ColRec& c) {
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
        groupIndex.erase(GroupKey{g->anchor, g->trigger, g->layer});
        auto it = std::find_if(groups.begin(), groups.end(), [g](const auto& p) { return p.get() == g; });
        std::swap(*it, groups.back());
        groups.pop_back();
    }

    // After a change of members: the object's box, or its entry into the world.
    void RefreshGroup(GroupRec& g) {
        if (!g.inWorld) {
            world.addCollisionObject(&g.object);
            g.inWorld = true;
        } else {
            world.updateSingleAabb(&g.object);
        }
    }

    void PlaceGroup(GroupRec& g) {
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

    // Groups follow their anchors. An anchor is only touched once a member
    // shows it is alive (it is still that member's parent): when every member
    // was moved elsewhere, the old parent may be gone, and the group goes too.
    void SyncGroups() {
        for (size_t i = 0; i < groups.size();) {
            GroupRec& g = *groups[i];
            bool alive = false;
            for (ColRec* m : g.members)
                if (m->t->parent() == g.anchor) {
                    alive = true;
                    break;
                }
            if (!alive) {
                for (ColRec* m : std::vector<ColRec*>(g.members)) SetRole(*m, Role::None);  // the last one frees g
                continue;
            }
            if (g.anchor->version() != g.version) PlaceGroup(g);
            ++i;
        }
    }

    // True when a grouped collider still sits where it joined in its parent.
    static bool StillInPlace(const ColRec& c) {
        const Transform& t = *c.t;
        return t.parent() == c.group->anchor && t.localPosition() == c.localPosition &&
               t.localRotation() == c.localRotation && t.localScale() == c.localScale;
    }

    // Nearest registered body on the collider's object or above it.
    void AssignOwner(ColRec& c) {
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

    // True when the hierarchy between the collider and its owner is unchanged.
    bool ChainValid(const ColRec& c) const {
        const Transform* t = c.t;
        for (size_t i = 0; i < c.chain.size(); ++i) {
            if (t != c.chain[i]) return false;
            t = t->parent();
        }
        return c.body || t == nullptr;
    }

    // ---- sync ------------------------------------------------------------------

    // full: also applies changed fields (shape sizes, trigger flags, body
    // settings, layers) of everything already built; light syncs (queries)
    // only bring in new, removed and moved things.
    void Sync(bool full) {
        stepAabbs = full;
        if (full && matrixRevision != PhysicsSettings::revision()) {
            matrixRevision = PhysicsSettings::revision();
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

    void SyncBody(BodyRec& b, bool full) {
        if (full || !b.settingsApplied) ApplySettings(b);
        // A body out of Bullet's world with no joint has nobody reading its pose.
        bool needed = b.inWorld || !b.joints.empty() || WantsWorld(b);
        if (b.t->version() != b.version && needed) PlaceBody(b, !b.posed);
    }

    // Puts the Bullet body where its transform is.
    void PlaceBody(BodyRec& b, bool teleport) {
        const Transform& t = *b.t;
        btTransform pose = FrameOf(t, Vector3(0)).pose * b.principal;
        b.rb->setWorldTransform(pose);
        if (teleport || !b.kinematic) b.rb->setInterpolationWorldTransform(pose);
        if (!b.kinematic) b.rb->activate(true);
        if (b.inWorld && !(stepAabbs && b.rb->isActive())) world.updateSingleAabb(b.rb.get());
        b.version = t.version();
        b.posed = true;
    }

    void ApplySettings(BodyRec& b) {
        Rigidbody& r = *b.comp;
        bool first = !b.settingsApplied;
        b.settingsApplied = true;
        float mass = r.mass;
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
            for (ColRec* c : b.attached) c->needsReadd = true;
        }
    }

    void ApplyMass(BodyRec& b) {
        btRigidBody& rb = *b.rb;
        if (b.kinematic) {
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
        } else {
            rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.setMassProps(b.mass, b.unitInertia * b.mass);
            rb.updateInertiaTensor();
        }
        if (b.inWorld) b.needsReadd = true;  // Bullet sorts bodies by kind when they are added
        ApplyActivation(b);
    }

    void SyncCollider(ColRec& c, bool full) {
        Collider& comp = *c.comp;
        const Transform& t = *c.t;
        bool moved = t.version() != c.version;
        if (!moved && !full && c.built && !c.ownerDirty) return;  // the common case of a light sync
        if (c.ownerDirty || (moved && !ChainValid(c))) AssignOwner(c);
        bool rebuild = c.built && c.piecesAllowed != !c.body;  // joined or left a body: pieces or not
        if (full || !c.built) {
            ColliderGeometry g = comp.geometry();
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
        if (!moved && !rebuild && c.role == WantedRole(c) && c.version != 0) return;
        if (c.role == Role::Grouped && !rebuild && c.version != 0) {
            if (StillInPlace(c)) {  // only its parent moved, and the group followed
                c.version = t.version();
                return;
            }
            if (t.parent() == c.group->anchor) c.loose = true;  // it moves on its own: give it its own object
            SetRole(c, Role::None);
        }
        WorldFrame frame = FrameOf(t, c.geom.center);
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

    void RebuildShape(ColRec& c) {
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

    void PlaceCollider(ColRec& c, const btTransform& pose) {
        if (c.role == Role::Static || c.role == Role::Attached) {
            c.object->setWorldTransform(pose);
            c.object->setInterpolationWorldTransform(pose);
            // The step refreshes the boxes of active objects itself.
            if (c.inWorld && !(stepAabbs && c.object->isActive())) world.updateSingleAabb(c.object.get());
        } else if (c.role == Role::Grouped) {
            // placed when it joined
        } else if (c.role == Role::Part) {
            btTransform local = FrameOf(*c.body->t, Vector3(0)).pose.inverse() * pose;
            if (!bt::NearlySame(local, c.local) || c.body->shapeDirty) {
                c.local = local;
                if (!c.body->shapeDirty) InvalidateShape(*c.body);
            }
        }
    }

    // A kinematic body without solid parts touches nothing by itself (its
    // triggers are objects of their own): it stays out of Bullet's world and
    // costs no broadphase work. Joints still hold on to it.
    static bool WantsWorld(const BodyRec& b) { return !(b.kinematic && b.parts.empty()); }

    // Rebuilds a body's shape when its parts changed and puts it (back) in the world.
    void FinishBody(BodyRec& b) {
        if (b.shapeDirty) RebuildBody(b);
        bool want = WantsWorld(b);
        if (b.needsReadd || b.inWorld != want) {
            RefreshFilter(b);
            RemoveBody(b);
            if (want && b.t->version() != b.version) PlaceBody(b, !b.posed);
            if (want) AddBody(b);
            else ApplyActivation(b);
            b.needsReadd = false;
        }
    }

    void RebuildBody(BodyRec& b) {
        if (b.inWorld) RemoveBody(b);
        b.needsReadd = true;
        b.compound.reset();
        b.shapeDirty = false;
        btCollisionShape* shape = &b.empty;
        btTransform principal = btTransform::getIdentity();
        btVector3 inertia(1, 1, 1);
        if (b.parts.size() == 1) {
            // One part: the body's frame is the part's own frame.
            ColRec& c = *b.parts[0];
            shape = c.shape.get();
            principal = c.local;
            shape->calculateLocalInertia(1, inertia);
        } else if (b.parts.size() > 1) {
            btCompoundShape frame(false, int(b.parts.size()));
            std::vector<btScalar> masses;
            float volume = 0;
            for (ColRec* c : b.parts) volume += std::max(c->volume, 1e-9f);
            for (ColRec* c : b.parts) {
                frame.addChildShape(c->local, c->shape.get());
                masses.push_back(std::max(c->volume, 1e-9f) / volume);
            }
            frame.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            b.compound = std::make_unique<btCompoundShape>(true, int(b.parts.size()));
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
            float r = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
            b.rb->setCcdMotionThreshold(std::max(r, kCcdMotion));
            b.rb->setCcdSweptSphereRadius(r * 0.8f);
        }
        PlaceBody(b, true);
        if (comMoved || !b.joints.empty()) {
            for (JointRec* j : b.joints) j->dirty = true;
            jointsDirty = true;
        }
    }

    // ---- joints ------------------------------------------------------------------

    void RemoveConstraint(JointRec& j) {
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

    void SyncJoints() {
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
            if (!j.framesKnown) ComputeFrames(j, a->comp->transform(), b ? &b->comp->transform() : nullptr);
            Build(j);
            a->joints.push_back(&j);
            if (b) b->joints.push_back(&j);
            j.dirty = false;
        }
        jointsDirty = false;
    }

    // The joint frame in both bodies' transform frames, from the current poses.
    static void ComputeFrames(JointRec& j, const Transform& ta, const Transform* tb) {
        const Joint& comp = *j.comp;
        Vector3 axis = glm::length(comp.axis) > 1e-6f ? glm::normalize(comp.axis) : Vector3(1, 0, 0);
        Vector3 second(0, 1, 0);
        if (auto* cj = dynamic_cast<const CharacterJoint*>(&comp)) second = cj->swingAxis;
        second -= axis * glm::dot(axis, second);
        if (glm::length(second) < 1e-4f) {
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
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        btTransform local(basis, ToBt(comp.anchor * ta.lossyScale()));
        btTransform poseA = bt::PoseOf(ta);
        btTransform worldFrame = poseA * local;
        j.frameA = local;
        j.frameB = tb ? bt::PoseOf(*tb).inverse() * worldFrame : worldFrame;
        j.framesKnown = true;
    }

    void Build(JointRec& j) {
        btRigidBody& ra = *j.a->rb;
        btRigidBody& rb = j.b ? *j.b->rb : btTypedConstraint::getFixedBody();
        btTransform fa = j.a->principal.inverse() * j.frameA;
        btTransform fb = j.b ? j.b->principal.inverse() * j.frameB : j.frameB;
        if (auto* h = dynamic_cast<const HingeJoint*>(j.comp)) {
            auto c = std::make_unique<btHingeConstraint>(ra, rb, fa, fb, false);
            if (h->useLimits) c->setLimit(glm::radians(h->minLimit), glm::radians(h->maxLimit));
            j.constraint = std::move(c);
        } else {
            float low = -20, high = 70, swing1 = 40, swing2 = 40;
            if (auto* cj = dynamic_cast<const CharacterJoint*>(j.comp)) {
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
            c->setLimit(span(swing1), span(swing2), span((high - low) * 0.5f));
            j.constraint = std::move(c);
        }
        world.addConstraint(j.constraint.get(), !j.comp->enableCollision);
    }

    // ---- what stops a sweep --------------------------------------------------------

    std::vector<size_t> assemblyLink;  // union-find over body indices, rebuilt before each step's sweeps
    std::unordered_map<const Transform*, size_t> assemblyRoots;

    size_t AssemblyOf(size_t i) {
        while (assemblyLink[i] != i) i = assemblyLink[i] = assemblyLink[assemblyLink[i]];
        return i;
    }
    void JoinAssemblies(size_t a, size_t b) {
        a = AssemblyOf(a);
        b = AssemblyOf(b);
        if (a != b) assemblyLink[std::max(a, b)] = std::min(a, b);
    }

    // Hierarchies and joints do not change within a step: one pass over the
    // bodies, only in steps where something sweeps.
    void BeginSweeps() override {
        assemblyLink.resize(bodies.size());
        assemblyRoots.clear();
        for (size_t i = 0; i < bodies.size(); ++i) {
            assemblyLink[i] = i;
            const Transform* root = bodies[i]->t;
            while (root->parent()) root = root->parent();
            auto [it, fresh] = assemblyRoots.emplace(root, i);
            if (!fresh) JoinAssemblies(i, it->second);
        }
        for (auto& j : joints)
            if (j->constraint && j->a && j->b) JoinAssemblies(j->a->index, j->b->index);
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->assembly = int(AssemblyOf(i));
    }

    bool StopsSweep(const btCollisionObject& mover, const btCollisionObject& other) const override {
        auto* m = static_cast<const FilterInfo*>(mover.getUserPointer());
        auto* o = static_cast<const FilterInfo*>(other.getUserPointer());
        if (!m || !o || !m->owner || !o->owner) return true;  // static colliders always stop it
        return m->owner->assembly != o->owner->assembly;
    }

    // ---- step ------------------------------------------------------------------

    void Step(float dt) {
        Sync(true);
        world.stepSimulation(dt, 0, dt);
        WriteBack();
        CollectTriggerPairs();
        DispatchTriggers();
        RunListeners(dt);
    }

    void WriteBack() {
        std::vector<std::pair<int, BodyRec*>> moved;
        for (auto& b : bodies)
            if (b->inWorld && !b->kinematic && b->rb->isActive()) moved.push_back({Depth(*b->t), b.get()});
        // Parents first: moving a parent carries its children along.
        std::sort(moved.begin(), moved.end(), [](const auto& x, const auto& y) {
            return x.first != y.first ? x.first < y.first : x.second->serial < y.second->serial;
        });
        for (auto& [depth, b] : moved) {
            btTransform pose = b->rb->getWorldTransform() * b->principal.inverse();
            b->t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        }
        for (auto& [depth, b] : moved) {
            b->version = b->t->version();
            for (ColRec* c : b->parts) c->version = c->t->version();
        }
    }

    // A collider of a Bullet object, from a contact's child index.
    static ColRec* Resolve(const FilterInfo* f, int index) {
        if (!f) return nullptr;
        if (f->kind == ObjKind::Collider) return f->col;
        if (f->kind == ObjKind::Group) {
            const auto& m = f->group->members;
            return index >= 0 && size_t(index) < m.size() ? m[size_t(index)] : (m.size() == 1 ? m[0] : nullptr);
        }
        const auto& parts = f->body->parts;
        if (parts.size() == 1) return parts[0];
        return index >= 0 && size_t(index) < parts.size() ? parts[size_t(index)] : nullptr;
    }

    void CollectTriggerPairs() {
        found.clear();
        int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            auto* fa = static_cast<const FilterInfo*>(m->getBody0()->getUserPointer());
            auto* fb = static_cast<const FilterInfo*>(m->getBody1()->getUserPointer());
            if (!fa || !fb || (!fa->trigger && !fb->trigger)) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() >= 0) continue;
                ColRec* a = Resolve(fa, p.m_index0);
                ColRec* b = Resolve(fb, p.m_index1);
                if (a && b && a != b) found.push_back({PairKey(a->serial, b->serial), a->comp, b->comp});
                break;
            }
        }
        std::sort(found.begin(), found.end(), [](const TriggerEvent& x, const TriggerEvent& y) { return x.key < y.key; });
        found.erase(std::unique(found.begin(), found.end(),
                                [](const TriggerEvent& x, const TriggerEvent& y) { return x.key == y.key; }),
                    found.end());
    }

    bool Live(const Collider* c) const { return c && c->world_ == self && !c->IsMarkedForDestroy(); }

    // OnTriggerEnter(other) on the components of `self`'s object and of its body's object.
    void Deliver(const Ref<Collider>& me, const Ref<Collider>& other) {
        Collider* c = me.Get();
        if (!Live(c) || !Live(other.Get())) return;
        std::vector<GameObject*> targets{&c->gameObject()};
        if (ColRec* r = RecOf(*c); r && r->body && &r->body->comp->gameObject() != &c->gameObject())
            targets.push_back(&r->body->comp->gameObject());
        std::vector<Ref<Component>> receivers;
        for (GameObject* go : targets)
            for (auto& comp : go->components()) receivers.emplace_back(comp.get());
        for (auto& ref : receivers) {
            Component* rc = ref.Get();
            Collider* o = other.Get();
            if (!o) return;
            if (!rc || rc->IsMarkedForDestroy() || !rc->isActiveAndEnabled()) continue;
            rc->OnTriggerEnter(*o);
        }
    }

    void DispatchTriggers() {
        std::vector<std::pair<Ref<Collider>, Ref<Collider>>> begun;
        std::vector<uint64_t> now;
        now.reserve(found.size());
        auto old = pairs.begin();
        for (const TriggerEvent& e : found) {
            now.push_back(e.key);
            while (old != pairs.end() && *old < e.key) ++old;
            if (old == pairs.end() || *old != e.key) begun.push_back({Ref<Collider>(e.a), Ref<Collider>(e.b)});
        }
        pairs.swap(now);
        for (auto& [a, b] : begun) {
            Deliver(a, b);
            Deliver(b, a);
        }
    }

    void RunListeners(float dt) {
        std::erase_if(listeners, [](const Listener& l) { return !l.owner; });
        size_t n = listeners.size();  // listeners added by a listener start next step
        for (size_t i = 0; i < n; ++i) {
            Component* c = listeners[i].owner.Get();
            if (c && !c->IsMarkedForDestroy() && c->isActiveAndEnabled()) listeners[i].fn(dt);
        }
    }

    // ---- queries -----------------------------------------------------------------

    // The collider's built shape and its world pose, or null when it is not in the world.
    const ColRec* PlacedShape(const Collider& c, btTransform& pose) const {
        ColRec* r = RecOf(c);
        if (!r || !r->shape || r->role == Role::None) return nullptr;
        if (r->object) pose = r->object->getWorldTransform();
        else if (r->group) pose = r->group->object.getWorldTransform() * r->group->compound.getChildTransform(r->child);
        else pose = FrameOf(*r->body->t, Vector3(0)).pose * r->local;
        return r;
    }

    static bool Accept(const ColRec& c, int layerMask, bool hitTriggers) {
        const Collider& comp = *c.comp;
        if (comp.IsMarkedForDestroy()) return false;
        if (comp.isTrigger && !hitTriggers) return false;
        int layer = comp.gameObject().layer;
        return layer >= 0 && layer < 32 && ((uint32_t(layerMask) >> layer) & 1u);
    }

    static bool AcceptObject(const btCollisionObject* obj, int layerMask, bool hitTriggers) {
        auto* f = static_cast<const FilterInfo*>(obj->getUserPointer());
        if (!f) return false;
        if (f->kind == ObjKind::Collider) return Accept(*f->col, layerMask, hitTriggers);
        if (f->kind == ObjKind::Group)
            return (!f->trigger || hitTriggers) && ((uint32_t(layerMask) >> f->layer) & 1u);
        return !f->body->parts.empty();  // parts are checked one by one
    }
};

// ---- public face ---------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    if (PhysicsWorld* w = scene.FindSystem<PhysicsWorld>()) return *w;
    return scene.AddSystem(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(scene)));
}

PhysicsWorld* PhysicsWorld::Find(const Scene& scene) { return scene.FindSystem<PhysicsWorld>(); }

PhysicsWorld& PhysicsWorld::Current() { return For(Scene::Current()); }

void PhysicsWorld::Release(Scene& scene) { scene.RemoveSystem<PhysicsWorld>(); }

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0)) return;
    impl_->Step(dt);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(false); }

Vector3 PhysicsWorld::gravity() const { return FromBt(impl_->world.getGravity()); }

void PhysicsWorld::SetGravity(const Vector3& g) {
    impl_->world.setGravity(ToBt(g));
    for (auto& b : impl_->bodies) impl_->ApplyGravity(*b);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                           RaycastHit* hit, bool hitTriggers) {
    float len = glm::length(direction);
    if (!(len > 1e-9f) || !(maxDistance > 0)) return false;
    impl_->Sync(false);
    Vector3 dir = direction / len;
    float dist = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);

    struct Callback : btCollisionWorld::RayResultCallback {
        int mask;
        bool triggers;
        ColRec* best = nullptr;
        btVector3 normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Impl::AcceptObject(static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            auto* f = static_cast<const FilterInfo*>(r.m_collisionObject->getUserPointer());
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColRec* c = Impl::Resolve(f, child);
            if (!c || !Impl::Accept(*c, mask, triggers) || r.m_hitFraction >= m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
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
        hit->distance = cb.m_closestHitFraction * dist;
        hit->point = origin + dir * hit->distance;
        btVector3 nrm = cb.normal.length2() > 0 ? cb.normal.normalized() : -ToBt(dir);
        hit->normal = FromBt(nrm);
    }
    return true;
}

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
            if (cp.getDistance() > kTouchTolerance) return 0;
            bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            int index = firstIsProbe ? i1 : i0;
            ColRec* c = Impl::Resolve(static_cast<const FilterInfo*>(other->getUserPointer()), index);
            if (c && Impl::Accept(*c, mask, triggers)) hits.push_back(c);
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    impl_->world.contactTest(&probe, cb);
    std::sort(cb.hits.begin(), cb.hits.end(), [](const ColRec* a, const ColRec* b) { return a->serial < b->serial; });
    cb.hits.erase(std::unique(cb.hits.begin(), cb.hits.end()), cb.hits.end());
    for (ColRec* c : cb.hits) out.push_back(c->comp);
    return out;
}

void PhysicsWorld::AddStepListener(Component* owner, std::function<void(float)> fn) {
    if (!owner || !fn) return;
    impl_->listeners.push_back({Ref<Component>(owner), std::move(fn)});
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.bodies = int(impl_->bodies.size());
    s.colliders = int(impl_->colliders.size());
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
    if (!r) return {c.transform().position(), Vector3(0)};
    btVector3 lo, hi;
    BulletShapes::Aabb(*r->shape, pose, lo, hi);
    return AABox::FromMinMax(FromBt(lo), FromBt(hi));
}

float PhysicsWorld::Penetration(const Collider& a, const Collider& b, Vector3* direction) {
    impl_->Sync(false);
    btTransform poseA, poseB;
    const ColRec* ra = impl_->PlacedShape(a, poseA);
    const ColRec* rb = impl_->PlacedShape(b, poseB);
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
    if (direction && cb.depth > 0) *direction = FromBt(cb.out.normalized());
    return cb.depth;
}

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
    if (angular) b->rb->setAngularVelocity(ToBt(v) * b->rb->getAngularFactor());
    else b->rb->setLinearVelocity(ToBt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
}

void PhysicsWorld::AddForce(Rigidbody& rb, const Vector3& f, ForceMode mode, bool torque) {
    BodyRec* b = impl_->Fresh(rb);
    if (!b) {
        if (!torque && mode == ForceMode::VelocityChange) rb.pendingVelocity_ += f;
        if (!torque && mode == ForceMode::Impulse) rb.pendingVelocity_ += f / std::max(rb.mass, 1e-6f);
        return;
    }
    if (b->kinematic) return;
    btRigidBody& body = *b->rb;
    btVector3 v = ToBt(f);
    if (!torque) {
        switch (mode) {
            case ForceMode::Force: body.applyCentralForce(v); break;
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
                btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
                btMatrix3x3 rot = body.getWorldTransform().getBasis();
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
    return FromBt((bt::PoseOf(rb.transform()) * b->principal).getOrigin());
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rb) {
    BodyRec* b = impl_->Fresh(rb);
    return b && !b->kinematic && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rb, bool sleep) {
    BodyRec* b = impl_->Fresh(rb);
    if (!b || b->kinematic) return;
    if (sleep) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        b->rb->forceActivationState(ISLAND_SLEEPING);
    } else {
        b->rb->forceActivationState(ACTIVE_TAG);
        b->rb->setDeactivationTime(0);
    }
}

}  // namespace up
