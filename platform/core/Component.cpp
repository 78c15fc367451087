/*
 * Turns changes of the enabled flag into lifecycle hooks, passes timers and coroutines to the
 * scene with this component as their owner, and calls methods by name through the type's
 * reflection table. GameObject sets gameObject_ when the component is attached, and the scene
 * calls here need it.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"

namespace up {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // On an inactive object only the flag changes; GameObject::RefreshActive runs OnEnable later,
    // when the object becomes active.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (on && !onEnableCalled_) {
        // A component added with deferred Awake can get here first, so Awake still precedes
        // OnEnable.
        if (!awoken_) { awoken_ = true; Awake(); }
        onEnableCalled_ = true;
        OnEnable();
    } else if (!on && onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

void Component::InvokeFn(std::function<void()> fn, float seconds, const std::string&) {
    gameObject_->scene().AddInvoke(this, std::move(fn), seconds);
}

void Component::Invoke(const std::string& methodName, float seconds) {
    // The name is looked up when the timer fires, so an unknown one is reported then, not here.
    InvokeFn([this, methodName] { SendMessage(methodName); }, seconds, methodName);
}

void Component::CancelInvoke() { gameObject_->scene().CancelInvokes(this); }
bool Component::IsInvoking() const { return gameObject_->scene().HasInvokes(this); }

void Component::StartCoroutine(Coroutine co) {
    if (!co.Valid()) return;
    // Release empties `co`, so its destructor does not destroy the frame now handed to the scene.
    gameObject_->scene().AddCoroutine(this, co.Release());
}

void Component::StopAllCoroutines() { gameObject_->scene().StopCoroutines(this); }

bool Component::SendMessage(const std::string& methodName) {
    if (typeInfo_) {
        auto it = typeInfo_->methods.find(methodName);
        if (it != typeInfo_->methods.end()) {
            it->second(*this);
            return true;
        }
    }
    std::string type = typeInfo_ ? typeInfo_->name : "component";
    // The key holds type and method but not the object, so objects of one type share a single
    // report.
    Log::ErrorOnce(type + "." + methodName, "no method '" + methodName + "' on " + type + " of '" + gameObject_->name + "'");
    return false;
}

}  // namespace up
