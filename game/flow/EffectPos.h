// Where a purchase effect plays on an upgrade button, and the effect for it.
#pragma once

#include <memory>

#include "platform/core/Enum.h"
#include "platform/core/Ref.h"

namespace up {

class ParticleSystem;
template <class T> class Reflector;

UPSHIFT_ENUM(EffectPos, Left, Middle, Right)

struct EffectAndType {
    EffectPos pos = EffectPos::Middle;
    Ref<ParticleSystem> effect;
    static void Reflect(Reflector<EffectAndType>& r);
};

}  // namespace up
