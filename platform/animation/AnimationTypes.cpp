/*
 * Passes each animation component class to RegisterType under a string equal to its class name,
 * which is the name content files use for it.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/animation/ProceduralRig.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/content/Reflect.h"

namespace up {

void RegisterAnimationTypes() {
    RegisterType<Animator>("Animator");
    RegisterType<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    RegisterType<HumanoidRig>("HumanoidRig");
    RegisterType<ProceduralRig>("ProceduralRig");
}

}  // namespace up
