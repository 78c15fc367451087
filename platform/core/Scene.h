// Scene: owns every live GameObject, runs the lifecycle passes in creation
// order, the delayed calls and timed sequences, deferred destruction and the
// deferred scene load. One scene is current at a time (Scene::Current()).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

// State that a module above the core keeps for one scene (the physics world).
// The scene owns it and destroys it after its objects, so that their
// OnDestroy hooks still find it.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene& Current();
    static Scene* CurrentOrNull();
    static void SetCurrent(Scene* s);

    GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);

    // Marks an object (with its subtree) or a component for removal at the end
    // of this frame, or after `delay` seconds of scaled time.
    void Destroy(Object* obj, float delay = 0);
    void DestroyImmediate(GameObject* go);
    // Keeps a root object alive through LoadScene.
    void DontDestroyOnLoad(GameObject* go);
    bool IsDontDestroyOnLoad(const GameObject* go) const;

    // Takes effect at the end of the frame: destroys every object not kept,
    // then calls the scene loader with `index`.
    void LoadScene(int index);
    int activeSceneIndex() const { return activeSceneIndex_; }
    // Builds scene `index` into this scene; set by the program (content module).
    std::function<bool(Scene&, int)> sceneLoader;

    // Queries over live objects in creation order. Each queried type T keeps
    // an index of the components that are a T (kept in creation order as
    // components come and go), so a query costs what it finds, not what exists.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : IndexOf<T>())
            if (!c->IsMarkedForDestroy() && (includeInactive || c->gameObject().activeInHierarchy()))
                out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : IndexOf<T>())
            if (!c->IsMarkedForDestroy() && (includeInactive || c->gameObject().activeInHierarchy()))
                return static_cast<T*>(c);
        return nullptr;
    }
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    GameObject* Find(const std::string& path) const;  // "Root/Child"; active objects only
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size(); }
    const std::vector<Component*>& AllComponents() const { return components_; }

    // Frame passes, called by the main loop in this order.
    void RunFixedUpdate();
    void RunStartAndUpdate();
    void RunScheduler();   // delayed calls and timed sequences that are due
    void RunLateUpdate();
    void EndFrame();       // destroy what was marked, load a requested scene
    // Application events, to every enabled component of every active object.
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    // Scheduler entry points used by Component.
    void AddInvoke(Component* owner, std::function<void()> fn, float seconds);
    void CancelInvokes(const Component* owner);
    bool HasInvokes(const Component* owner) const;
    void AddCoroutine(Component* owner, Coroutine::Handle h);
    void StopCoroutines(const Component* owner);
    size_t PendingWaits() const { return invokes_.size() + coroutines_.size(); }

    // The scene's system of type T, or null; AddSystem takes ownership and
    // returns it, RemoveSystem destroys it now.
    template <class T>
    T* FindSystem() const {
        for (auto& [tag, system] : systems_)
            if (tag == SystemTag<T>()) return static_cast<T*>(system.get());
        return nullptr;
    }
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.emplace_back(SystemTag<T>(), std::move(system));
        return ref;
    }
    template <class T>
    void RemoveSystem() {
        for (auto it = systems_.begin(); it != systems_.end(); ++it)
            if (it->first == SystemTag<T>()) {
                std::unique_ptr<SceneSystem> doomed = std::move(it->second);
                systems_.erase(it);
                return;  // destroyed here, after it left the list
            }
    }

    // Called by systems that keep per-component data (physics, renderer) so
    // they can drop it when a component goes away.
    std::vector<std::function<void(Component*)>> onComponentDestroyed;

private:
    friend class GameObject;
    template <class T>
    static const void* SystemTag() {
        static const char tag = 0;
        return &tag;
    }

    // Components that are a T (T may be a base class), in creation order.
    // The static_cast in the queries is exact: every entry passed isA.
    struct TypeIndex {
        const void* tag;
        bool (*isA)(const Component*);
        std::vector<Component*> members;
    };
    template <class T>
    const std::vector<Component*>& IndexOf() const {
        return IndexFor(SystemTag<T>(), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
    }
    // The index for `tag`, built by one scan of the scene on the first query.
    const std::vector<Component*>& IndexFor(const void* tag, bool (*isA)(const Component*)) const;

    // A pass's test: started (or not yet, for Start), enabled, not marked, on an active object.
    static bool Runs(const Component* c, bool started);
    void Register(GameObject* go);
    void RegisterComponent(Component* c);
    void MarkDestroy(GameObject* go);
    void DestroyNow();
    void DestroyTree(GameObject* go);
    void ResumeIfDue(size_t i);

    struct InvokeEntry {
        Ref<Component> owner;
        double dueTime;
        std::function<void()> fn;
    };
    struct CoroutineEntry {
        Ref<Component> owner;
        Coroutine::Handle handle;
    };
    struct DelayedDestroy {
        ObjectId target;
        double dueTime;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> components_;                // creation order
    // The frame passes' lists, creation order: components not yet started
    // that have a hook (Start or a per-frame one), and those whose type
    // declares Update / LateUpdate / FixedUpdate (Component::frameHooks_).
    std::vector<Component*> toStart_;
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> fixedUpdaters_;
    mutable std::vector<TypeIndex> typeIndexes_;        // one per type ever queried
    std::vector<InvokeEntry> invokes_;
    std::vector<CoroutineEntry> coroutines_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<ObjectId> keepOnLoad_;
    bool destroyPending_ = false;
    bool loneMarked_ = false;  // a component was destroyed on its own since the last DestroyNow
    int pendingLoad_ = -1;
    int activeSceneIndex_ = -1;
    std::vector<std::pair<const void*, std::unique_ptr<SceneSystem>>> systems_;
};

// Free forms of the common calls, on the current scene.
inline void Destroy(Object* obj, float delay = 0) { Scene::Current().Destroy(obj, delay); }
inline void DontDestroyOnLoad(GameObject* go) { Scene::Current().DontDestroyOnLoad(go); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) { return Scene::Current().FindObjectOfType<T>(includeInactive); }
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) { return Scene::Current().FindObjectsOfType<T>(includeInactive); }

}  // namespace up
