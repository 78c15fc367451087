// One fixed step: simulate, write dynamic bodies back, find begun trigger
// overlaps and deliver them, then the step listeners.
#include "platform/physics/internal/PhysicsWorldImpl.h"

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

namespace up {

// Zero substeps makes Bullet advance by exactly dt in one go, with no time accumulated or
// interpolated. Poses are written back before triggers and listeners run, so handlers see where
// things are after the step.
void PhysicsWorld::Impl::Step(float dt) {
    Sync(true);
    world.stepSimulation(dt, 0, dt);
    WriteBack();
    CollectTriggerPairs();
    DispatchTriggers();
    RunListeners(dt);
}

// Copies simulated poses to the Transforms. Kinematic bodies are left out, and so are sleeping
// ones, which have not moved. Equal depths are ordered by serial to keep the result repeatable.
void PhysicsWorld::Impl::WriteBack() {
    std::vector<std::pair<int, BodyRec*>> moved;
    for (auto& b : bodies)
        if (b->inWorld && !b->kinematic && b->rb->isActive()) moved.push_back({Depth(*b->t), b.get()});
    // Parents first: moving a parent carries its children along.
    std::sort(moved.begin(), moved.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second->serial < y.second->serial;
    });
    for (auto& [depth, b] : moved) {
        // The Bullet pose is the Transform's pose times `principal`; multiplying by the inverse on
        // the right gives the Transform's pose back.
        btTransform pose = b->rb->getWorldTransform() * b->principal.inverse();
        b->t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    }
    // A second loop, because writing one body can still move another below it. Noting the versions
    // after all writes keeps the step's own changes from looking like moves made by game code.
    for (auto& [depth, b] : moved) {
        b->version = b->t->version();
        for (ColRec* c : b->parts) c->version = c->t->version();
    }
}

// Turns a contact's child index into a collider. With a single member or part the answer is clear
// without a usable index; otherwise an index out of range gives null and the caller drops the
// contact.
ColRec* PhysicsWorld::Impl::Resolve(const FilterInfo* f, int index) {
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

// Gathers the overlapping pairs that involve a trigger, sorted and without duplicates.
// DispatchTriggers relies on that order.
void PhysicsWorld::Impl::CollectTriggerPairs() {
    found.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        auto* fa = static_cast<const FilterInfo*>(m->getBody0()->getUserPointer());
        auto* fb = static_cast<const FilterInfo*>(m->getBody1()->getUserPointer());
        if (!fa || !fb || (!fa->trigger && !fb->trigger)) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            // Bullet also keeps points that are slightly apart, with a distance of 0 or more; only
            // real penetration counts as an overlap. The first such point settles the manifold.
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

// Calls the components on the collider's object and, if that is another one, on its body's object.
// The receivers are listed before the first call because a handler may add or remove components.
void PhysicsWorld::Impl::Deliver(const Ref<Collider>& me, const Ref<Collider>& other) {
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
        // Looked up again for each receiver: once a handler has made `other` go away, nobody else
        // is told about it.
        Collider* o = other.Get();
        if (!o) return;
        if (!rc || rc->IsMarkedForDestroy() || !rc->isActiveAndEnabled()) continue;
        rc->OnTriggerEnter(*o);
    }
}

// Walks two sorted lists together to find new pairs: with 3 and 8 from the last step and 3 and 5
// now, only 5 has begun, and 8 is dropped without a call.
void PhysicsWorld::Impl::DispatchTriggers() {
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> begun;
    std::vector<uint64_t> now;
    now.reserve(found.size());
    auto old = pairs.begin();
    for (const TriggerEvent& e : found) {
        now.push_back(e.key);
        while (old != pairs.end() && *old < e.key) ++old;
        if (old == pairs.end() || *old != e.key) begun.push_back({Ref<Collider>(e.a), Ref<Collider>(e.b)});
    }
    // Stored before any handler runs. `begun` holds Refs, since a handler may destroy a collider
    // that a later pair names.
    pairs.swap(now);
    for (auto& [a, b] : begun) {
        Deliver(a, b);
        Deliver(b, a);
    }
}

// Listeners whose owner is gone are dropped. Those with a disabled owner stay in the list but are
// skipped, so they run again once it is enabled.
void PhysicsWorld::Impl::RunListeners(float dt) {
    std::erase_if(listeners, [](const Listener& l) { return !l.owner; });
    size_t n = listeners.size();  // listeners added by a listener start next step
    for (size_t i = 0; i < n; ++i) {
        Component* c = listeners[i].owner.Get();
        if (c && !c->IsMarkedForDestroy() && c->isActiveAndEnabled()) listeners[i].fn(dt);
    }
}

}  // namespace up
