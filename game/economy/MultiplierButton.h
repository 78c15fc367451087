// The coin multiplier: one button standing in the scene, first in every
// row and kept across rebuilds. Each purchase raises the multiplier of coin
// pick-ups by 0.2.
#pragma once

#include "game/economy/Button.h"

namespace up {

class MultiplierButton : public Button {
public:
    int currentLevel = 1;  // from "Multiplier"

    // Highest saved level read back (x200 coins; its price is then 30 million).
    static constexpr int kLevelCap = 1000;

    void Awake() override;
    void Start() override;

    void UpdateUI() override;
    void Buy() override;
    int GetCurrentCost() const override { return CostAtLevel(currentLevel); }
    float GetCurrentEffect() const override { return EffectAtLevel(currentLevel); }

    // floor(20 + (level - 1)^2 x 30).
    static int CostAtLevel(int level);
    // max(1, floor((1 + (level - 1) x 0.2) x 10) / 10): one decimal, rounded down.
    static float EffectAtLevel(int level);

    static void Reflect(Reflector<MultiplierButton>& r);
};

}  // namespace up
