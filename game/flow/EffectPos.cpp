/*
 * Exposes a slot and its particle effect to reflection, so content data can pair them.
 */
#include "game/flow/EffectPos.h"

#include "platform/content/Reflect.h"
#include "platform/render/ParticleSystem.h"

namespace up {

void EffectAndType::Reflect(Reflector<EffectAndType>& r) {
    r.Field("pos", &EffectAndType::pos);
    r.Field("particle", &EffectAndType::particle);
}

}  // namespace up
