#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace up {

namespace {
// Creation order: animators are appended as they are constructed. A destroyed
// one leaves a null slot until the next Update compacts the list, so that a
// destruction during the step does not shift the walk.
std::vector<Animator*>& Animators() {
    static std::vector<Animator*> list;
    return list;
}
bool g_updating = false;
}  // namespace

void AnimationSystem::Add(Animator* a) { Animators().push_back(a); }

void AnimationSystem::Remove(Animator* a) {
    auto& list = Animators();
    auto it = std::find(list.begin(), list.end(), a);
    if (it == list.end()) return;
    if (g_updating)
        *it = nullptr;
    else
        list.erase(it);
}

size_t AnimationSystem::Count() {
    auto& list = Animators();
    return size_t(std::count_if(list.begin(), list.end(), [](Animator* a) { return a != nullptr; }));
}

void AnimationSystem::Update(Scene& scene) {
    auto& list = Animators();
    std::erase(list, nullptr);
    g_updating = true;
    static std::vector<Animator::DueEvent> due;
    due.clear();
    auto runs = [&scene](const Animator* a) {
        return a && a->enabled() && !a->IsMarkedForDestroy() && &a->gameObject().scene() == &scene &&
               a->gameObject().activeInHierarchy();
    };
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = list[i]; runs(a)) a->Step(a->unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime, due);
    // Events last, so every receiver sees this frame's poses. An animator
    // disabled or destroyed by an earlier event fires nothing more.
    for (size_t i = 0; i < due.size(); ++i) {
        Animator::DueEvent e = due[i];
        Animator* a = e.animator.Get();
        if (runs(a)) a->SendEvent(*e.event, *e.clip);
    }
    due.clear();
    g_updating = false;
    std::erase(list, nullptr);
}

}  // namespace up
