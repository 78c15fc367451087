/*
 * Exposes a stage's segment template by name to the Reflector.
 */
#include "game/world/WorldStage.h"

#include "platform/content/Reflect.h"

namespace up {

void WorldStage::Reflect(Reflector<WorldStage>& r) { r.Field("segmentPrefab", &WorldStage::segmentPrefab); }

}  // namespace up
