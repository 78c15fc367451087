// Component: a piece of behaviour or data attached to a GameObject. The scene
// calls its lifecycle hooks in creation order; all hooks are optional.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/core/Coroutine.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

namespace up {

class GameObject;
class Transform;
class Collider;
struct TypeInfo;

// What the interface raycast hands to pointer hooks.
struct PointerEventData {
    Vector2 position;  // pixels, origin bottom-left
};

// The lifecycle hooks that the scene's frame passes call, as bits: a pass
// visits only the components whose type declares its hook.
namespace frame_hooks {
inline constexpr uint8_t kStart = 1, kUpdate = 2, kLateUpdate = 4, kFixedUpdate = 8;
inline constexpr uint8_t kAll = kStart | kUpdate | kLateUpdate | kFixedUpdate;
}  // namespace frame_hooks

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle hooks, called only on enabled components of active objects
    // (Awake and OnDestroy excepted).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    // Calls `method` after `seconds` of scaled game time; cancelled when this
    // component is destroyed.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        T* self = static_cast<T*>(this);
        InvokeFn([self, method] { (self->*method)(); }, seconds, "");
    }
    // Calls the reflected method `name` after `seconds`.
    void Invoke(const std::string& name, float seconds);
    void CancelInvoke();
    bool IsInvoking() const;

    // Runs a timed sequence owned by this component: it starts at once, runs
    // to its first wait, and dies with the component.
    void StartCoroutine(Coroutine co);
    void StopAllCoroutines();

    // Calls a method registered under `name` in the type's reflection table.
    // Returns false (and logs once) when there is none.
    bool SendMessage(const std::string& name);

    const TypeInfo* typeInfo() const { return typeInfo_; }

    // Shortcuts to the object's component queries.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    bool CompareTag(const std::string& tag) const;

private:
    friend class GameObject;
    friend class Scene;
    void InvokeFn(std::function<void()> fn, float seconds, const std::string& name);

    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;
    uint8_t frameHooks_ = frame_hooks::kAll;  // set from the type by GameObject::AddComponent
};

namespace detail {
// True unless `&T::Name` names Component's own empty hook. A hook that cannot
// be named from here (private, or overloaded) counts as declared.
#define UP_DECLARES_HOOK(Name)                                                                 \
    template <class T>                                                                         \
    constexpr bool Declares##Name() {                                                          \
        if constexpr (requires { &T::Name; })                                                  \
            return !std::is_same_v<decltype(&T::Name), void (Component::*)()>;                 \
        else                                                                                   \
            return true;                                                                       \
    }
UP_DECLARES_HOOK(Start)
UP_DECLARES_HOOK(Update)
UP_DECLARES_HOOK(LateUpdate)
UP_DECLARES_HOOK(FixedUpdate)
#undef UP_DECLARES_HOOK
}  // namespace detail

// The frame hooks that T or a base of it below Component declares.
template <class T>
constexpr uint8_t DeclaredFrameHooks() {
    using namespace frame_hooks;
    return uint8_t((detail::DeclaresStart<T>() ? kStart : 0) | (detail::DeclaresUpdate<T>() ? kUpdate : 0) |
                   (detail::DeclaresLateUpdate<T>() ? kLateUpdate : 0) |
                   (detail::DeclaresFixedUpdate<T>() ? kFixedUpdate : 0));
}

}  // namespace up
