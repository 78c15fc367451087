/*
 * Turns the saved multiplier level into a price and a coin factor, and hands that factor to Money
 * at scene start and after each purchase, since Money keeps its own copy.
 */
#include "game/economy/MultiplierButton.h"

#include <algorithm>
#include <cmath>

#include "game/economy/Money.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace up {

void MultiplierButton::Reflect(Reflector<MultiplierButton>& r) { r.Base<Button>(); }

int MultiplierButton::CostAtLevel(int level) {
    float steps = float(level - 1);
    // Level 1 costs 20 and level 3 costs 20 + 2 x 2 x 30 = 140.
    return int(std::floor(20.0f + steps * steps * 30.0f));
}

float MultiplierButton::EffectAtLevel(int level) {
    float m = 1.0f + float(level - 1) * 0.2f;
    // Level 6 gives 2.0; a level below 1 still gives 1, so pick-ups never shrink.
    return std::max(1.0f, std::floor(m * 10.0f) / 10.0f);
}

void MultiplierButton::Awake() { currentLevel = ReadSavedCount(SaveKeys::kMultiplier, 1, 1, kLevelCap); }

void MultiplierButton::Start() {
    if (Manager::instance) baseColor = Manager::instance->buttonColorMult;
    // Needs the level that Awake has read.
    if (Money::instance) Money::instance->currentMultiplier = GetCurrentEffect();
    Button::Start();
}

void MultiplierButton::UpdateUI() {
    Button::UpdateUI();
    if (txt_Effect) txt_Effect->text = "Lvl " + std::to_string(currentLevel);
}

void MultiplierButton::Buy() {
    // Runs before the level rises, so GetCurrentCost still gives the old level's price here.
    Button::Buy();
    if (Manager::instance) Manager::instance->ButtonClickSound();
    currentLevel += 1;
    if (Platform::store) Platform::store->SetInt(SaveKeys::kMultiplier, currentLevel);
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Warning);
    if (Money::instance) Money::instance->currentMultiplier = GetCurrentEffect();
    UpdateUI();
}

}  // namespace up
