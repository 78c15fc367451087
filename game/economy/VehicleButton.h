// The end of a vehicle's upgrade row: unlocks the next vehicle, which
// switches the player onto it and rebuilds the row for it. Its price is
// also the next-vehicle price that scales offline earnings.
#pragma once

#include "game/economy/Button.h"
#include "game/player/VehicleButtonConfig.h"

namespace up {

class VehicleButton : public Button {
public:
    VehicleType type = VehicleType::Hoverboard;  // the vehicle this button unlocks
    int cost = 0;                                // unlock price in coins
    int currentLevel = 1;                        // vehicle purchases so far, from "Vehicle"

    void Awake() override;
    void Setup(const VehicleButtonConfig& config);
    void Start() override;

    void UpdateUI() override;
    void Buy() override;
    void Unlock() override;
    int GetCurrentCost() const override { return cost; }

    static void Reflect(Reflector<VehicleButton>& r);

protected:
    bool ShowsSpeedPopup() const override { return true; }
};

}  // namespace up
