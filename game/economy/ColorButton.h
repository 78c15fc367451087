// Takes the vehicle button's place on the last vehicle: each purchase gives
// the jet its next colour.
#pragma once

#include "game/economy/Button.h"

namespace up {

class ColorButton : public Button {
public:
    int currentColorIndex = 0;  // colours bought, from "ColorIndex"

    // Highest saved count read back; the price stops rising long before.
    static constexpr int kIndexCap = 100000;

    void Awake() override;
    void Start() override;

    void UpdateUI() override;
    void Buy() override;
    int GetCurrentCost() const override { return CostAtIndex(currentColorIndex); }

    // clamp(floor(6100 + (index + 1)^1.4 x 500), 0, 30000) in single precision.
    static int CostAtIndex(int index);

    static void Reflect(Reflector<ColorButton>& r);
};

}  // namespace up
