// GameObject: a named node of the scene with a tag, a layer, an active flag,
// a Transform and an ordered list of components that it owns.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace up {

class Scene;
struct PrefabDef;

class GameObject : public Object {
public:
    explicit GameObject(Scene& scene, std::string name = "GameObject");
    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    Scene& scene() const { return *scene_; }
    Transform& transform() const { return *transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(const std::string& t) const { return tag == t; }

    // Adds a component of type T (registered types get their TypeInfo); Awake
    // runs at once when the object is active, else at its first activation.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        raw->frameHooks_ = DeclaredFrameHooks<T>();
        Attach(std::move(c), typeid(T));
        return raw;
    }
    // Adds a component built elsewhere (the content loader). Awake is deferred
    // until AwakeAll() when `deferAwake` is set.
    Component* AddComponent(std::unique_ptr<Component> c, std::type_index type, bool deferAwake = false);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsMarkedForDestroy()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsMarkedForDestroy()) out.push_back(t);
        return out;
    }
    // Depth-first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_->children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The definition this object was built from (templates and scene files),
    // used to clone scene objects; null for objects made in code.
    const PrefabDef* sourceDef = nullptr;

    // Runs Awake on components not yet awoken (after the content loader set fields).
    void AwakeAll();

private:
    friend class Transform;
    friend class Scene;
    void Attach(std::unique_ptr<Component> c, std::type_index type);
    void OnParentChanged();
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* c : transform_->children()) c->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace up
