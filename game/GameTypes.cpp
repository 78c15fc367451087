/*
 * Ties the C++ component classes to the text names by which the content loader refers to them. One
 * function makes a flat run of template calls, each pairing a class with a string spelled exactly
 * like it. The headers above are needed because the templates work on the full class definitions,
 * not on forward declarations. Nothing here registers itself at program start: the pairs exist
 * only once the function has run, so it has to run before content that uses these names is loaded.
 */
#include "game/GameTypes.h"

#include "game/ads/Ads.h"
#include "game/economy/ColorButton.h"
#include "game/economy/Money.h"
#include "game/economy/MultiplierButton.h"
#include "game/economy/Shop.h"
#include "game/economy/ShopButton.h"
#include "game/economy/ShopGenerator.h"
#include "game/economy/ShopItem.h"
#include "game/economy/VehicleButton.h"
#include "game/economy/VehicleStage.h"
#include "game/flow/Haptics.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Manager.h"
#include "game/ui/Onboarding.h"
#include "game/ui/Notifications.h"
#include "game/ui/Popup.h"
#include "game/ui/SafeArea.h"
#include "game/ui/UIDisable.h"
#include "game/ui/UIManager.h"
#include "game/finish/Chest.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/EndOfLevel.h"
#include "game/finish/Goal.h"
#include "game/finish/LBPlayer.h"
#include "game/finish/LeaderBoard.h"
#include "game/finish/Multiplier.h"
#include "game/finish/Tacho.h"
#include "game/powerups/Pickup.h"
#include "game/powerups/PickupUI.h"
#include "game/powerups/PowerupIndicator.h"
#include "game/powerups/PowerupManager.h"
#include "game/rivals/Bot.h"
#include "game/rivals/BotIndicator.h"
#include "game/rivals/BotManager.h"
#include "game/world/Building.h"
#include "game/world/CitySpawner.h"
#include "game/world/Coin.h"
#include "game/world/CoinEffect.h"
#include "game/world/Segment.h"
#include "game/world/BendController.h"
#include "game/world/CameraDepthTextureMode.h"
#include "game/world/DepthTextureSwitch.h"
#include "game/world/NormalsReplacementShader.h"
#include "game/world/SkyGradient.h"
#include "game/world/Skybox.h"
#include "game/world/Treadmill.h"
#include "game/world/Water.h"
#include "game/world/World.h"
#include "game/player/ApplyUV.h"
#include "game/player/Boost.h"
#include "game/player/CameraFollow.h"
#include "game/player/Jumper.h"
#include "game/player/ManualBoost.h"
#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "game/player/ScreenFollow.h"
#include "game/player/Skidline.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "platform/content/Reflect.h"

namespace up {

// The compiler checks the class in angle brackets but not the string beside it. A misspelled
// string still builds, and renaming a class leaves its string as it was, so the two must be kept
// in step by hand with the names the content uses. A new component needs both its header above and
// a line here.
void RegisterGameTypes() {
    RegisterType<LevelManager>("LevelManager");
    RegisterType<Manager>("Manager");
    RegisterType<Haptics>("Haptics");
    RegisterType<Money>("Money");
    RegisterType<ShopGenerator>("ShopGenerator");
    // Button, the type through which AutoPlayer handles the shop row, has no entry of its own;
    // concrete kinds such as this one do.
    RegisterType<VehicleButton>("VehicleButton");
    RegisterType<ShopButton>("ShopButton");
    RegisterType<ColorButton>("ColorButton");
    RegisterType<MultiplierButton>("MultiplierButton");
    RegisterType<VehicleStage>("VehicleStage");
    RegisterType<UIManager>("UIManager");
    RegisterType<Onboarding>("Onboarding");
    RegisterType<Popup>("Popup");
    RegisterType<SafeArea>("SafeArea");
    RegisterType<UIDisable>("UIDisable");
    RegisterType<Notifications>("Notifications");
    // Ads::Reflect lists just the two interstitial intervals by name. Its running state, such as
    // rvAvailable, is not listed there and is set by code.
    RegisterType<Ads>("Ads");
    RegisterType<World>("World");
    RegisterType<Segment>("Segment");
    RegisterType<Treadmill>("Treadmill");
    RegisterType<Building>("Building");
    RegisterType<CitySpawner>("CitySpawner");
    RegisterType<Coin>("Coin");
    RegisterType<CoinEffect>("CoinEffect");
    RegisterType<Water>("Water");
    RegisterType<Skybox>("Skybox");
    RegisterType<BendController>("BendController");
    RegisterType<SkyGradient>("SkyGradient");
    RegisterType<DepthTextureSwitch>("DepthTextureSwitch");
    RegisterType<CameraDepthTextureMode>("CameraDepthTextureMode");
    RegisterType<NormalsReplacementShader>("NormalsReplacementShader");
    RegisterType<Goal>("Goal");
    RegisterType<Multiplier>("Multiplier");
    RegisterType<Chest>("Chest");
    RegisterType<ChestPopup>("ChestPopup");
    // Shop and ShopItem sit among the finish types here, though their headers are under
    // game/economy.
    RegisterType<Shop>("Shop");
    RegisterType<ShopItem>("ShopItem");
    RegisterType<EndOfLevel>("EndOfLevel");
    RegisterType<LeaderBoard>("LeaderBoard");
    RegisterType<LBPlayer>("LBPlayer");
    RegisterType<Tacho>("Tacho");
    RegisterType<PowerupManager>("PowerupManager");
    RegisterType<Pickup>("Pickup");
    RegisterType<PowerupIndicator>("PowerupIndicator");
    RegisterType<PickupUI>("PickupUI");
    RegisterType<BotManager>("BotManager");
    // AutoPlayer looks for Bot on the direct children of BotManager's transform, so the two are
    // separate components on separate objects and each needs its own name.
    RegisterType<Bot>("Bot");
    RegisterType<BotIndicator>("BotIndicator");
    RegisterType<ApplyUV>("ApplyUV");
    RegisterType<Boost>("Boost");
    RegisterType<CameraFollow>("CameraFollow");
    RegisterType<Jumper>("Jumper");
    RegisterType<ManualBoost>("ManualBoost");
    RegisterType<Movement>("Movement");
    RegisterType<Ragdoll>("Ragdoll");
    RegisterType<ScreenFollow>("ScreenFollow");
    RegisterType<Skidline>("Skidline");
    RegisterType<Speed>("Speed");
    RegisterType<Vehicle>("Vehicle");
}

}  // namespace up
