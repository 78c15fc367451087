// Every key of the saved game state, with its value type and the default a
// read passes. One place so that a key is never spelled two ways.
#pragma once

namespace up::SaveKeys {

constexpr const char* kSoundOn = "SoundOn";                      // int, default 1; 1 = sound on
constexpr const char* kHapticsOn = "HapticsOn";                  // int, default 1; 1 = haptics on
constexpr const char* kCurrentStage = "CurrentStage";            // int, default 0; level index
constexpr const char* kTotalMilesTraveled = "TotalMilesTraveled";  // float, default 0
constexpr const char* kCurrentVehicle = "CurrentVehicle";        // int, default 0; VehicleType value
constexpr const char* kVehicle = "Vehicle";                      // int, default 1; vehicle-unlock button level
constexpr const char* kMultiplier = "Multiplier";                // int, default 1; coin-multiplier button level
constexpr const char* kColorIndex = "ColorIndex";                // int, default 0
constexpr const char* kHighestButtonLevel = "HighestButtonLevel";  // int, default 1 at set-up, 0 at an unlock
constexpr const char* kSpeedMultiplier = "SpeedMultiplier";      // float, default 0
constexpr const char* kCoins = "Coins";                          // float, default 0
constexpr const char* kGems = "Gems";                            // int, default 0; rounded down
constexpr const char* kLastTicks = "LastTicks";                  // text, default "0"; UTC ticks of the last save
constexpr const char* kOnboardingShown = "OnboardingShown";      // text, default "False"
constexpr const char* kSpawnFreeBoost = "SpawnFreeBoost";        // int, default 0
constexpr const char* kPlayerPosition = "PlayerPosition";        // int, default LeaderBoard.startingNumber
constexpr const char* kSelectedColor = "SelectedColor";          // int, default 0
constexpr const char* kFirstSession = "FirstSession";            // text, default "True"
// "Shopitem " + skin index: int, default 0. VehicleType name + "VisualChangeIndex": int, default 0.
constexpr const char* kShopItemPrefix = "Shopitem ";
constexpr const char* kVisualChangeIndexSuffix = "VisualChangeIndex";

}  // namespace up::SaveKeys
