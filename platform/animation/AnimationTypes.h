// Registers the animation module's components for content files.
#pragma once

namespace up {

// Animator, SkinnedMeshRenderer, HumanoidRig, ProceduralRig. Call once at program start.
void RegisterAnimationTypes();

}  // namespace up
