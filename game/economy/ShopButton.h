// An upgrade of the current vehicle: each purchase raises the speed by one
// step and shows the vehicle's next visual change. Every upgrade button
// starts at the highest level any of them has reached. When the coins fall
// short it may offer a rewarded video in place of its price, which upgrades
// the whole row.
#pragma once

#include <string>

#include "game/economy/Button.h"
#include "game/player/ShopButtonConfig.h"
#include "game/player/VehicleType.h"

namespace up {

class ShopButton : public Button {
public:
    VehicleType type = VehicleType::Humanoid;  // the vehicle whose row the button belongs to
    std::string upgradeName;                   // from the config; the object is named upgradeName + " Button"
    int maxLevel = 6;                          // recomputed on the first frame
    Ref<GameObject> rvParent;                  // the video offer shown in place of the price
    int currentLevel = 1;                      // from 1
    bool canShowRV = false;                    // set by every purchase, cleared when the offer is used
    bool activeRV = false;                     // the offer shows now

    // Highest saved level any button may start at (the last vehicle's maximum).
    static constexpr int kLevelCap = 100;

    void Setup(const ShopButtonConfig& config, VehicleType stageType);
    void Start() override;

    void UpdateUI() override;
    void GreyOut() override;
    void GreenOut() override;
    void Buy() override;
    void Unlock() override;
    bool CanBuyMore() const override { return currentLevel < maxLevel; }
    void TryBuying() override;
    int GetCurrentCost() const override { return CostAtLevel(currentLevel); }

    // Shows the video offer when `b` and a video is available; hides it otherwise.
    void SetRV(bool b);
    // Placement of this button's video: "ButtonUpgrade" + the type's name.
    std::string RVPlacement() const;

    // 7 at level 2, else floor(2 + (level - 1)^1.65 x 4) in single precision.
    static int CostAtLevel(int level);
    // 100 on the last vehicle; 6 when the first frame sees level 2; else floor(80 x type / 25 + 5).
    static int MaxLevelFor(VehicleType t, int levelAtFirstFrame);

    static void Reflect(Reflector<ShopButton>& r);

protected:
    bool ShowsSpeedPopup() const override { return true; }
};

}  // namespace up
