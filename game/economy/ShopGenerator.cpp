#include "game/economy/ShopGenerator.h"

namespace up {

void ShopGenerator::Reflect(Reflector<ShopGenerator>& r) { r.Field("parent", &ShopGenerator::parent); }

void ShopGenerator::Awake() { instance = Ref<ShopGenerator>(this); }

void ShopGenerator::GenerateShopForVehicle(Vehicle*) {}

}  // namespace up
