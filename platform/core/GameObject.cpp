/*
 * Builds a scene node around its Transform and drives its components' hooks: Awake at most once,
 * then OnEnable and OnDisable as the node's active state changes. That state is cached in
 * activeInHierarchy_, the node's own flag combined with its parent's, and RefreshActive carries
 * changes down the tree. The flags awoken_ and onEnableCalled_ are updated before their hook runs,
 * so a re-entrant call doesn't repeat it.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

namespace up {

GameObject::GameObject(Scene& scene, std::string n) : scene_(&scene) {
    name = std::move(n);
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->typeInfo_ = TypeRegistry::Find(typeid(Transform));
    // The Transform bypasses AddComponent, so its fields are filled by hand; marked awoken, it is
    // skipped by AwakeAll.
    t->awoken_ = true;
    t->frameHooks_ = DeclaredFrameHooks<Transform>();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c, std::type_index type) {
    AddComponent(std::move(c), type, false);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c, std::type_index type, bool deferAwake) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    if (!raw->typeInfo_) raw->typeInfo_ = TypeRegistry::Find(type);
    // The registered hooks hold only when the entry is the object's own type
    // (not a base it was added under).
    if (raw->typeInfo_ && std::type_index(typeid(*raw)) == raw->typeInfo_->type)
        raw->frameHooks_ = raw->typeInfo_->frameHooks;
    components_.push_back(std::move(c));
    scene_->RegisterComponent(raw);
    if (!deferAwake && activeInHierarchy_) {
        raw->awoken_ = true;
        raw->Awake();
        // Awake may have disabled the component, deactivated the object or marked the component
        // for destruction, so OnEnable depends on the state after it.
        if (raw->enabled_ && activeInHierarchy_ && !raw->IsMarkedForDestroy()) {
            raw->onEnableCalled_ = true;
            raw->OnEnable();
        }
    }
    return raw;
}

void GameObject::AwakeAll() {
    if (!activeInHierarchy_) return;
    // Index loop: Awake may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->awoken_) continue;
        c->awoken_ = true;
        c->Awake();
        // If Awake switched the object off and on, RefreshActive has already run OnEnable;
        // onEnableCalled_ prevents a second call.
        if (c->enabled_ && activeInHierarchy_ && !c->IsMarkedForDestroy() && !c->onEnableCalled_) {
            c->onEnableCalled_ = true;
            c->OnEnable();
        }
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
    Transform* p = transform_->parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

// SetActive(true) under an inactive parent gives false && true = false, so no hook runs; once the
// parent activates, its recursion arrives here with parentActive true and the components are
// enabled.
void GameObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (now) {
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (!c->awoken_) { c->awoken_ = true; c->Awake(); }
                if (c->enabled_ && activeInHierarchy_ && !c->onEnableCalled_) { c->onEnableCalled_ = true; c->OnEnable(); }
            }
        } else {
            for (auto& c : components_)
                if (c->onEnableCalled_) { c->onEnableCalled_ = false; c->OnDisable(); }
        }
    }
    // Children copy: hooks may reparent.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* k : kids) k->gameObject().RefreshActive(activeInHierarchy_);
}

}  // namespace up
