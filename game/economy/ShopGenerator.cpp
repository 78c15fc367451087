#include "game/economy/ShopGenerator.h"

#include "game/economy/VehicleButton.h"
#include "game/player/Vehicle.h"
#include "platform/core/Scene.h"

namespace up {

void ShopGenerator::Reflect(Reflector<ShopGenerator>& r) { r.Field("parent", &ShopGenerator::parent); }

void ShopGenerator::Awake() { instance = Ref<ShopGenerator>(this); }

void ShopGenerator::GenerateShopForVehicle(Vehicle* vehicle) {
    // Until the row of upgrade buttons is built here, the row holds only its
    // unlock: an unshown button that knows the next vehicle's price.
    if (currentVehicleButton) Destroy(&currentVehicleButton->gameObject());
    currentVehicleButton.Reset();
    if (!vehicle || vehicle->type == VehicleType::FuturisticJet) return;
    Transform* holder = parent ? &parent->transform() : &transform();
    GameObject* go = gameObject().scene().CreateGameObject("VehicleButton", holder);
    go->SetActive(false);
    auto* button = go->AddComponent<VehicleButton>();
    button->Setup(vehicle->vConfig);
    currentVehicleButton = Ref<VehicleButton>(button);
}

}  // namespace up
