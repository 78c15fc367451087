#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"
#include "platform/content/Reflect.h"

namespace up {

void RegisterAnimationTypes() {
    RegisterType<Animator>("Animator");
}

}  // namespace up
