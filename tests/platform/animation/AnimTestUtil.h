// Small builders shared by the animation tests: clips and controllers made in
// code, a receiver of animation events, and one frame of the main loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/app/FrameLoop.h"
#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace up::animtest {

// Records the animation events it receives, in order.
class EventProbe : public Component {
public:
    static void Reflect(Reflector<EventProbe>& r) {
        r.Method("A", &EventProbe::A);
        r.Method("B", &EventProbe::B);
        r.Method("Say", &EventProbe::Say);
    }
    void A() { log.push_back("A@" + std::to_string(Time::frameCount)); calls.push_back("A"); }
    void B() { calls.push_back("B"); }
    void Say(const std::string& s) { calls.push_back("Say:" + s); }
    std::vector<std::string> calls;
    std::vector<std::string> log;  // with the frame number
};

inline void RegisterTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterAnimationTypes();
    RegisterType<EventProbe>("AnimTestEventProbe");
}

inline AnimationBinding Curve(const std::string& path, AnimProperty p, AnimationCurve c) {
    AnimationBinding b;
    b.path = path;
    b.property = p;
    b.curve = std::move(c);
    return b;
}

inline std::shared_ptr<AnimationClip> MakeClip(const std::string& name, float length, bool loop,
                                              std::vector<AnimationBinding> bindings = {},
                                              std::vector<AnimationEvent> events = {}) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->bindings = std::move(bindings);
    c->events = std::move(events);
    c->SortEvents();
    return c;
}

inline AnimationEvent Event(float time, const std::string& fn) {
    AnimationEvent e;
    e.time = time;
    e.function = fn;
    return e;
}

// A controller with one state per clip, named after the clips; the first is the default.
inline std::shared_ptr<AnimatorController> MakeController(std::vector<std::shared_ptr<AnimationClip>> clips) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Test";
    for (auto& clip : clips) {
        AnimatorState s;
        s.name = clip->name;
        s.clip = clip;
        c->states.push_back(s);
    }
    return c;
}

inline int AddParameter(AnimatorController& c, const std::string& name, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    c.parameters.push_back(p);
    return int(c.parameters.size()) - 1;
}

// One frame of the program's loop.
inline void Frame(Scene& scene, float dt) { StepFrame(scene, dt); }

inline void Frames(Scene& scene, int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) Frame(scene, dt);
}

}  // namespace up::animtest
