/*
 * Registers the building's renderer reference with the reflector as "mr".
 */
#include "game/world/Building.h"

#include "platform/content/Reflect.h"
#include "platform/render/MeshRenderer.h"

namespace up {

void Building::Reflect(Reflector<Building>& r) { r.Field("mr", &Building::mr); }

}  // namespace up
