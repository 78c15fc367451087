/*
 * Start schedules Delete, which destroys the whole object and not just this component; Reflect
 * also exposes Delete by name.
 */
#include "game/world/CoinEffect.h"

#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"

namespace up {

void CoinEffect::Reflect(Reflector<CoinEffect>& r) { r.Method("Delete", &CoinEffect::Delete); }

void CoinEffect::Start() { Invoke(&CoinEffect::Delete, 1.0f); }

void CoinEffect::Delete() { Destroy(&gameObject()); }

}  // namespace up
