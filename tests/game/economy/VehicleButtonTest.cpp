// The unlock button of a vehicle's row carries the next vehicle's price.
#include <gtest/gtest.h>

#include "game/economy/ShopGenerator.h"
#include "game/economy/VehicleButton.h"
#include "game/player/Vehicle.h"
#include "platform/core/Scene.h"

using namespace up;

// Asks a shop generator in a bare scene for the unlock row of one vehicle after another and reads
// back the button left in currentVehicleButton. The button's price and type come from the
// vehicle's vConfig, which describes the next vehicle, not from its own type. A repeated call
// replaces the row, and a vehicle with nothing after it leaves the reference empty.
TEST(VehicleButtonTest, TheRowForAVehicleSellsItsNextVehicleAtItsPriceAndIsRebuiltOnASwitch) {
    Scene scene;
    Scene::SetCurrent(&scene);
    auto* shop = scene.CreateGameObject("Shop")->AddComponent<ShopGenerator>();
    auto* walker = scene.CreateGameObject("Humanoid")->AddComponent<Vehicle>();
    walker->type = VehicleType::Humanoid;
    walker->vConfig.cost = 250;
    walker->vConfig.type = VehicleType::Hoverboard;
    auto* jet = scene.CreateGameObject("Jet")->AddComponent<Vehicle>();
    jet->type = VehicleType::FuturisticJet;

    shop->GenerateShopForVehicle(walker);
    ASSERT_TRUE(shop->currentVehicleButton);
    EXPECT_EQ(shop->currentVehicleButton->GetCurrentCost(), 250);
    EXPECT_EQ(shop->currentVehicleButton->type, VehicleType::Hoverboard);
    Ref<VehicleButton> first = shop->currentVehicleButton;

    walker->vConfig.cost = 400;
    shop->GenerateShopForVehicle(walker);
    // Ending the frame lets the replaced row be destroyed; `first` does not keep it alive and then
    // reads as empty.
    scene.EndFrame();
    EXPECT_FALSE(first) << "the old row goes";
    EXPECT_EQ(shop->currentVehicleButton->GetCurrentCost(), 400);

    shop->GenerateShopForVehicle(jet);
    EXPECT_FALSE(shop->currentVehicleButton) << "the last vehicle has nothing to unlock";
}
