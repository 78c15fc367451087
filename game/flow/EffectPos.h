// The slot of an upgrade button in a row of three or four, which picks the
// particle effect that plays there when the button's purchase completes; and
// the designer's pairing of a slot with its effect.
#pragma once

#include "platform/core/Enum.h"
#include "platform/core/Ref.h"

namespace up {

class ParticleSystem;
template <class T> class Reflector;

// ThreeTwo also serves every row that has neither three nor four buttons.
UPSHIFT_ENUM(EffectPos, ThreeOne, ThreeTwo, ThreeThree, FourOne, FourTwo, FourThree, FourFour)

struct EffectAndType {
    EffectPos pos = EffectPos::ThreeTwo;
    Ref<ParticleSystem> particle;  // placed in the scene over that slot
    static void Reflect(Reflector<EffectAndType>& r);
};

}  // namespace up
