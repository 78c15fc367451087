/*
 * Keeps objects in one owning list and lets the update passes work on raw pointer lists derived
 * from it. RegisterComponent sorts a new component into the lists its hooks call for, and the
 * passes walk those by index because a hook may append to them. Destroy only marks; EndFrame,
 * through DestroyNow, runs the closing hooks, drops the raw pointers and then frees the owners, in
 * that order. Delayed calls and coroutines hold their owner as a Ref.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace up {

namespace {
Scene* g_current = nullptr;
}

Scene::Scene() {
    if (!g_current) g_current = this;
}

Scene::~Scene() {
    for (auto& e : coroutines_)
        if (e.handle) e.handle.destroy();
    coroutines_.clear();
    invokes_.clear();
    // Destroy roots (each takes its subtree) so that OnDestroy hooks run.
    for (GameObject* root : RootObjects()) DestroyTree(root);
    // The raw pointer lists go before objects_ frees what they point at, and systems_ goes last so
    // that component destructors can still reach their system. A current scene stays current until
    // then, for hooks that call Scene::Current().
    components_.clear();
    toStart_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    fixedUpdaters_.clear();
    typeIndexes_.clear();
    objects_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

Scene& Scene::Current() {
    UPSHIFT_ASSERT(g_current, "no current scene");
    return *g_current;
}
Scene* Scene::CurrentOrNull() { return g_current; }
void Scene::SetCurrent(Scene* s) { g_current = s; }

GameObject* Scene::CreateGameObject(const std::string& name, Transform* parent) {
    auto go = std::make_unique<GameObject>(*this, name);
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    RegisterComponent(&raw->transform());
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

void Scene::Register(GameObject*) {}

// Needs a fully built component: isA is a dynamic_cast, which would not see the derived type
// during a base constructor. Only types already queried are updated here; IndexFor's scan covers
// the rest.
void Scene::RegisterComponent(Component* c) {
    components_.push_back(c);
    using namespace frame_hooks;
    if (c->frameHooks_) toStart_.push_back(c);
    if (c->frameHooks_ & kUpdate) updaters_.push_back(c);
    if (c->frameHooks_ & kLateUpdate) lateUpdaters_.push_back(c);
    if (c->frameHooks_ & kFixedUpdate) fixedUpdaters_.push_back(c);
    for (TypeIndex& index : typeIndexes_)
        if (index.isA(c)) index.members.push_back(c);
}

// Scans components_ once per tag; RegisterComponent and DestroyNow keep the result current. The
// returned reference lasts only until another type is first queried, since push_back may move the
// entries, so the queries copy pointers out at once.
const std::vector<Component*>& Scene::IndexFor(const void* tag, bool (*isA)(const Component*)) const {
    for (const TypeIndex& index : typeIndexes_)
        if (index.tag == tag) return index.members;
    TypeIndex index{tag, isA, {}};
    for (Component* c : components_)
        if (isA(c)) index.members.push_back(c);
    typeIndexes_.push_back(std::move(index));
    return typeIndexes_.back().members;
}

// A delayed request stores the id, not the pointer, so a target that dies earlier is simply not
// found. With a delay of 2 at time 10 the due time is 12, and the first EndFrame at or past it
// marks and removes the target.
void Scene::Destroy(Object* obj, float delay) {
    if (!obj) return;
    if (delay > 0) {
        delayedDestroys_.push_back({obj->id(), Time::time + double(delay)});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        MarkDestroy(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::ErrorOnce("destroy-transform", "a Transform cannot be destroyed on its own; destroy its GameObject");
            return;
        }
        c->markedForDestroy_ = true;
        loneMarked_ = true;
    }
    destroyPending_ = true;
}

void Scene::MarkDestroy(GameObject* go) {
    // A marked object is taken to have a marked subtree, so the walk stops here. Marking the
    // components as well makes Runs skip them for the rest of the frame.
    if (go->markedForDestroy_) return;
    go->markedForDestroy_ = true;
    for (auto& c : go->components_) c->markedForDestroy_ = true;
    for (Transform* child : go->transform().children()) MarkDestroy(&child->gameObject());
}

// DestroyNow works on everything pending, so objects marked earlier in the frame are freed by this
// call too, not just go and its subtree.
void Scene::DestroyImmediate(GameObject* go) {
    MarkDestroy(go);
    destroyPending_ = true;
    DestroyNow();
}

void Scene::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    if (go->transform().parent()) {
        Log::ErrorOnce("ddol-child", "DontDestroyOnLoad only works on root objects");
        return;
    }
    keepOnLoad_.push_back(go->id());
}

bool Scene::IsDontDestroyOnLoad(const GameObject* go) const {
    return std::find(keepOnLoad_.begin(), keepOnLoad_.end(), go->id()) != keepOnLoad_.end();
}

void Scene::LoadScene(int index) { pendingLoad_ = index; }

std::vector<GameObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag == tag && o->activeInHierarchy() && !o->IsMarkedForDestroy()) out.push_back(o.get());
    return out;
}

GameObject* Scene::Find(const std::string& path) const {
    // For "Car/Body/Wheel" the root name is "Car" and Transform::Find gets "Body/Wheel". If one
    // root lacks the path, the search goes on to the next root of that name.
    size_t slash = path.find('/');
    std::string rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->transform().parent() || o->name != rootName || !o->activeInHierarchy()) continue;
        if (slash == std::string::npos) return o.get();
        Transform* t = o->transform().Find(path.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

// ---- frame passes ----------------------------------------------------------

bool Scene::Runs(const Component* c, bool started) {
    return c->started_ == started && c->enabled_ && !c->markedForDestroy_ && c->gameObject_->activeInHierarchy();
}

// Each pass visits the components in its list as it stood when the pass
// began: components made during a pass wait for the next one. The bound on
// size() keeps an immediate destroy inside a hook from reading past the end.
void Scene::RunFixedUpdate() {
    size_t n = fixedUpdaters_.size();
    for (size_t i = 0; i < n && i < fixedUpdaters_.size(); ++i)
        if (Component* c = fixedUpdaters_[i]; Runs(c, true)) c->FixedUpdate();
}

void Scene::RunStartAndUpdate() {
    // Both sizes are taken before any Start runs, so a component made inside a Start waits a
    // frame, while one started here can get its first Update in this same pass.
    size_t nStart = toStart_.size(), nUpdate = updaters_.size();
    bool anyStarted = false;
    for (size_t i = 0; i < nStart && i < toStart_.size(); ++i) {
        Component* c = toStart_[i];
        if (c->awoken_ && Runs(c, false)) {
            c->started_ = true;
            anyStarted = true;
            c->Start();
        }
    }
    if (anyStarted) std::erase_if(toStart_, [](const Component* c) { return c->started_; });
    for (size_t i = 0; i < nUpdate && i < updaters_.size(); ++i)
        if (Component* c = updaters_[i]; Runs(c, true)) c->Update();
}

void Scene::RunLateUpdate() {
    size_t n = lateUpdaters_.size();
    for (size_t i = 0; i < n && i < lateUpdaters_.size(); ++i)
        if (Component* c = lateUpdaters_[i]; Runs(c, true)) c->LateUpdate();
}

void Scene::BroadcastPause(bool paused) {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->isActiveAndEnabled() && !c->markedForDestroy_) c->OnApplicationPause(paused);
    }
}

void Scene::BroadcastQuit() {
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->isActiveAndEnabled() && !c->markedForDestroy_) c->OnApplicationQuit();
    }
}

// ---- scheduler -------------------------------------------------------------

void Scene::AddInvoke(Component* owner, std::function<void()> fn, float seconds) {
    invokes_.push_back({Ref<Component>(owner), Time::time + double(std::max(0.0f, seconds)), std::move(fn)});
}

void Scene::CancelInvokes(const Component* owner) {
    // Clearing fn instead of erasing keeps the indexes in RunScheduler's due list valid when a
    // running call cancels others.
    for (auto& e : invokes_)
        if (e.owner.Get() == owner) e.fn = nullptr;
}

bool Scene::HasInvokes(const Component* owner) const {
    for (auto& e : invokes_)
        if (e.fn && e.owner.Get() == owner) return true;
    return false;
}

namespace {
Coroutine::Handle g_running;     // the sequence being resumed right now
bool g_killRunning = false;      // it asked to stop itself
}  // namespace

void Scene::AddCoroutine(Component* owner, Coroutine::Handle h) {
    // A sequence can be started inside another one's resume, so the outer handle and kill flag are
    // saved and put back.
    Coroutine::Handle prev = g_running;
    bool prevKill = g_killRunning;
    g_running = h;
    g_killRunning = false;
    h.resume();  // runs to its first wait
    bool kill = g_killRunning;
    g_running = prev;
    g_killRunning = prevKill;
    if (h.done() || kill) {
        h.destroy();
        return;
    }
    coroutines_.push_back({Ref<Component>(owner), h});
}

void Scene::StopCoroutines(const Component* owner) {
    for (auto& e : coroutines_) {
        if (!e.handle || e.owner.Get() != owner) continue;
        // Destroying a coroutine that is not suspended is undefined behaviour, so the running one
        // is flagged and destroyed after resume returns. Others leave an empty handle, which keeps
        // RunScheduler's indexes valid until its final erase.
        if (e.handle == g_running) {
            g_killRunning = true;  // destroyed once it suspends
        } else {
            e.handle.destroy();
            e.handle = {};
        }
    }
    if (g_running && !g_killRunning) {
        // A sequence being started (not yet in the list) by this owner.
        // It is killed by AddCoroutine when it suspends.
    }
}

void Scene::RunScheduler() {
    // Delayed calls, earliest first; calls added while running wait for the next pass.
    if (!invokes_.empty()) {
        size_t n = invokes_.size();
        std::vector<size_t> due;
        for (size_t i = 0; i < n; ++i)
            if (invokes_[i].fn && invokes_[i].dueTime <= Time::time) due.push_back(i);
        // Indexes are sorted, not entries. With due times 2.0, 1.5 and 2.0 the order is 1, 0, 2:
        // the stable sort keeps equal times in the order they were added.
        std::stable_sort(due.begin(), due.end(),
                         [&](size_t a, size_t b) { return invokes_[a].dueTime < invokes_[b].dueTime; });
        for (size_t i : due) {
            // Moved out first because the call may add invokes and reallocate the vector. The
            // entry reads as empty meanwhile, so HasInvokes does not count a call that is already
            // running.
            auto fn = std::move(invokes_[i].fn);
            invokes_[i].fn = nullptr;
            if (fn && invokes_[i].owner && !invokes_[i].owner->IsMarkedForDestroy()) fn();
        }
        std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.fn || !e.owner; });
    }

    size_t n = coroutines_.size();
    for (size_t i = 0; i < n; ++i) {
        Coroutine::Handle h = coroutines_[i].handle;
        if (!h) continue;
        Component* owner = coroutines_[i].owner.Get();
        if (!owner) {
            h.destroy();
            coroutines_[i].handle = {};
            continue;
        }
        // Only the resume is held back, not the clock: a wait until time 10 whose object is
        // inactive from 8 to 12 resumes on the first pass after it is active again.
        if (!owner->gameObject().activeInHierarchy()) continue;  // paused while the object is inactive
        auto& p = h.promise();
        bool ready = false;
        using W = Coroutine::promise_type::Wait;
        // Seconds and Frame compare against scaled clocks, which stand still at a zero timeScale;
        // Until has its own timeScale test, so its predicate is not even called while frozen.
        switch (p.wait) {
            case W::None: ready = true; break;
            case W::Seconds: ready = Time::time >= p.resumeAt; break;
            case W::Frame: ready = Time::timedFrameCount >= p.resumeFrame; break;
            case W::Until: ready = Time::timeScale > 0 && p.until && p.until(); break;
        }
        if (!ready) continue;
        p.wait = W::None;
        g_running = h;
        g_killRunning = false;
        h.resume();
        g_running = {};
        if (h.done() || g_killRunning) {
            h.destroy();
            coroutines_[i].handle = {};
        }
        g_killRunning = false;
    }
    std::erase_if(coroutines_, [](const CoroutineEntry& e) { return !e.handle; });
}

// ---- end of frame ----------------------------------------------------------

void Scene::EndFrame() {
    if (!delayedDestroys_.empty()) {
        for (auto& d : delayedDestroys_) {
            if (d.dueTime > Time::time) continue;
            if (Object* o = ObjectRegistry::Find(d.target)) Destroy(o);
            d.target = {};
        }
        std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.target.index == 0; });
    }
    DestroyNow();
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        // Cleared before the loader runs, so a LoadScene call from within it is kept for the next
        // EndFrame.
        pendingLoad_ = -1;
        for (auto& o : objects_)
            if (!o->transform().parent() && !IsDontDestroyOnLoad(o.get())) MarkDestroy(o.get());
        destroyPending_ = true;
        DestroyNow();
        std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !ObjectRegistry::Find(d.target); });
        activeSceneIndex_ = index;
        if (sceneLoader && !sceneLoader(*this, index)) Log::Error("scene " + std::to_string(index) + " could not be loaded");
    }
}

// Runs the closing hooks and detaches but frees nothing; DestroyNow or the destructor does that.
// OnDisable needs onEnableCalled_ and OnDestroy needs awoken_, but the onComponentDestroyed
// callbacks run regardless.
void Scene::DestroyTree(GameObject* go) {
    // Children first, so a parent's OnDestroy still sees nothing half-gone above it.
    std::vector<Transform*> kids = go->transform().children();
    // Works on a copy because each call erases its transform from this children_ list.
    for (Transform* k : kids) DestroyTree(&k->gameObject());
    for (auto& c : go->components_) {
        if (c->onEnableCalled_) { c->onEnableCalled_ = false; c->OnDisable(); }
        if (c->awoken_) c->OnDestroy();
        for (auto& cb : onComponentDestroyed) cb(c.get());
    }
    go->markedForDestroy_ = true;
    for (auto& c : go->components_) c->markedForDestroy_ = true;
    if (Transform* p = go->transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::find(sib.begin(), sib.end(), &go->transform()));
        go->transform().parent_ = nullptr;
    }
}

void Scene::DestroyNow() {
    if (!destroyPending_) return;
    destroyPending_ = false;
    // Lone components are rare: without one, steps 1 and 3's per-object
    // sweep have nothing to find.
    const bool lone = loneMarked_;
    loneMarked_ = false;
    // 1. Lone components on surviving objects.
    if (lone)
        for (auto& o : objects_) {
            if (o->markedForDestroy_) continue;
            for (auto& c : o->components_) {
                if (!c->markedForDestroy_) continue;
                if (c->onEnableCalled_) { c->onEnableCalled_ = false; c->OnDisable(); }
                if (c->awoken_) c->OnDestroy();
                for (auto& cb : onComponentDestroyed) cb(c.get());
            }
        }
    // 2. Whole objects, top-most marked object first (it takes its subtree).
    std::vector<GameObject*> tops;
    // Collected before any DestroyTree call, since that detaches children and would make them look
    // top-most. If A and its child B are marked, only A is listed and the recursion handles B.
    for (auto& o : objects_) {
        if (!o->markedForDestroy_) continue;
        Transform* p = o->transform().parent();
        if (!p || !p->gameObject().markedForDestroy_) tops.push_back(o.get());
    }
    for (GameObject* g : tops) DestroyTree(g);
    // 3. Drop them from the dispatch list, then free them.
    auto marked = [](const Component* c) { return c->markedForDestroy_; };
    // The predicate reads each component, so these lists must be swept before the components are
    // freed below.
    std::erase_if(components_, marked);
    std::erase_if(toStart_, marked);
    std::erase_if(updaters_, marked);
    std::erase_if(lateUpdaters_, marked);
    std::erase_if(fixedUpdaters_, marked);
    for (TypeIndex& index : typeIndexes_)
        std::erase_if(index.members, marked);
    if (lone)
        for (auto& o : objects_) {
            if (o->markedForDestroy_) continue;
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->markedForDestroy_; });
        }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->markedForDestroy_; });
    // Comes after the objects are freed, as their destructors take the ids out of the registry.
    std::erase_if(keepOnLoad_, [](ObjectId id) { return !ObjectRegistry::Find(id); });
}

}  // namespace up
