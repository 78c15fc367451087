// AnimationSystem: the frame step that runs every Animator. The main loop
// calls Update(scene) once per frame, after delayed calls and timed sequences
// and before LateUpdate.
#pragma once

#include <cstddef>

namespace up {

class Animator;
class Scene;

class AnimationSystem {
public:
    // Advances and poses every enabled Animator on an active object of
    // `scene`, in creation order, by Time::deltaTime (unscaled for animators
    // that ask for it); then fires the clip events they passed, in the same
    // order. Animators created during the step start on the next frame.
    static void Update(Scene& scene);

    // Kept by Animator's constructor and destructor.
    static void Add(Animator* a);
    static void Remove(Animator* a);
    static std::size_t Count();  // live animators in all scenes
};

}  // namespace up
