// The state of one PhysicsWorld over Bullet, and its operations by phase:
// records and registration (PhysicsRecords.cpp), bringing Bullet up to date
// with the scene (PhysicsSync.cpp), the step with triggers and listeners
// (PhysicsStep.cpp), and queries (PhysicsQueries.cpp). Private to
// platform/physics.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/PhysicsRecords.h"
#include "platform/physics/internal/SweptDynamicsWorld.h"

namespace up {

// Bullet's pools start small: a run touches a few dozen pairs at once, and
// the default of 4096 contact manifolds and algorithms holds about 4 MB from
// the start. Past the pool Bullet allocates one by one, so nothing is capped.
inline btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
    return info;
}

struct PhysicsWorld::Impl : bt::SweepFilter {
    PhysicsWorld* self;
    btDefaultCollisionConfiguration config{SmallPools()};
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

    explicit Impl(PhysicsWorld* s);

    ~Impl();

    BodyRec* BodyOf(const Rigidbody& rb) const;
    ColRec* RecOf(const Collider& c) const;
    // The enabled Rigidbody of an object that is in this world, if any.
    BodyRec* BodyOn(const GameObject& go) const;
    // The body brought up to date with the scene and its own fields.
    BodyRec* Fresh(const Rigidbody& rb);

    // ---- Bullet membership ---------------------------------------------------

    void AddObject(ColRec& c);
    void RemoveObject(ColRec& c);
    void AddBody(BodyRec& b);
    void RemoveBody(BodyRec& b);

    void ApplyActivation(BodyRec& b);

    void ApplyGravity(BodyRec& b);

    // ---- filters ---------------------------------------------------------------

    void RefreshFilter(ColRec& c);
    void RefreshFilter(BodyRec& b);

    // ---- registration ----------------------------------------------------------

    void Register(Collider& comp);

    void Unregister(Collider& comp);

    void Register(Rigidbody& comp);

    void Unregister(Rigidbody& comp);

    void Register(Joint& comp);

    void Unregister(Joint& comp);

    // ---- collider roles ----------------------------------------------------------

    // Leaves its body's lists (after its role was dropped).
    void Detach(ColRec& c);

    // A body whose parts change loses its shape until the next rebuild, so
    // that no Bullet structure keeps pointing at a part's old shape.
    void InvalidateShape(BodyRec& b);

    void SetRole(ColRec& c, Role role);

    Role WantedRole(const ColRec& c) const;

    // ---- groups of static colliders ---------------------------------------------

    void Join(ColRec& c);

    void Leave(ColRec& c);

    // After a change of members: the object's box, or its entry into the world.
    void RefreshGroup(GroupRec& g);

    void PlaceGroup(GroupRec& g);

    // Groups follow their anchors. An anchor is only touched once a member
    // shows it is alive (it is still that member's parent): when every member
    // was moved elsewhere, the old parent may be gone, and the group goes too.
    void SyncGroups();

    // True when a grouped collider still sits where it joined in its parent.
    static bool StillInPlace(const ColRec& c);

    // Nearest registered body on the collider's object or above it.
    void AssignOwner(ColRec& c);

    // True when the hierarchy between the collider and its owner is unchanged.
    bool ChainValid(const ColRec& c) const;

    // ---- sync ------------------------------------------------------------------

    // full: also applies changed fields (shape sizes, trigger flags, body
    // settings, layers) of everything already built; light syncs (queries)
    // only bring in new, removed and moved things.
    void Sync(bool full);

    void SyncBody(BodyRec& b, bool full);

    // Puts the Bullet body where its transform is.
    void PlaceBody(BodyRec& b, bool teleport);

    void ApplySettings(BodyRec& b);

    void ApplyMass(BodyRec& b);

    void SyncCollider(ColRec& c, bool full);

    void RebuildShape(ColRec& c);

    void PlaceCollider(ColRec& c, const btTransform& pose);

    // A kinematic body without solid parts touches nothing by itself (its
    // triggers are objects of their own): it stays out of Bullet's world and
    // costs no broadphase work. Joints still hold on to it.
    static bool WantsWorld(const BodyRec& b) { return !(b.kinematic && b.parts.empty()); }

    // Rebuilds a body's shape when its parts changed and puts it (back) in the world.
    void FinishBody(BodyRec& b);

    void RebuildBody(BodyRec& b);

    // ---- joints ------------------------------------------------------------------

    void RemoveConstraint(JointRec& j);

    void SyncJoints();

    // The joint frame in both bodies' transform frames, from the current poses.
    static void ComputeFrames(JointRec& j, const Transform& ta, const Transform* tb);

    void Build(JointRec& j);

    // ---- what stops a sweep --------------------------------------------------------

    std::vector<size_t> assemblyLink;  // union-find over body indices, rebuilt before each step's sweeps
    std::unordered_map<const Transform*, size_t> assemblyRoots;

    size_t AssemblyOf(size_t i);
    void JoinAssemblies(size_t a, size_t b);

    // Hierarchies and joints do not change within a step: one pass over the
    // bodies, only in steps where something sweeps.
    void BeginSweeps() override;

    bool StopsSweep(const btCollisionObject& mover, const btCollisionObject& other) const override;

    // ---- step ------------------------------------------------------------------

    void Step(float dt);

    void WriteBack();

    // A collider of a Bullet object, from a contact's child index.
    static ColRec* Resolve(const FilterInfo* f, int index);

    void CollectTriggerPairs();

    bool Live(const Collider* c) const { return c && c->world_ == self && !c->IsMarkedForDestroy(); }

    // OnTriggerEnter(other) on the components of `self`'s object and of its body's object.
    void Deliver(const Ref<Collider>& me, const Ref<Collider>& other);

    void DispatchTriggers();

    void RunListeners(float dt);

    // ---- queries -----------------------------------------------------------------

    // The collider's built shape and its world pose, or null when it is not in the world.
    const ColRec* PlacedShape(const Collider& c, btTransform& pose) const;

    static bool Accept(const ColRec& c, int layerMask, bool hitTriggers);

    static bool AcceptObject(const btCollisionObject* obj, int layerMask, bool hitTriggers);
};

}  // namespace up
