/*
 * Sells jet colours one after another. A single saved index sets the price, the level text and the
 * colour handed to the current vehicle, and each purchase raises it by one.
 */
#include "game/economy/ColorButton.h"

#include <algorithm>
#include <cmath>

#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr float kCostCap = 30000;
}

void ColorButton::Reflect(Reflector<ColorButton>& r) { r.Base<Button>(); }

int ColorButton::CostAtIndex(int index) {
    // Index 0 costs 6600 and index 1 costs 7419; from index 15 on the cap of 30000 holds.
    float cost = std::floor(6100.0f + std::pow(float(index + 1), 1.4f) * 500.0f);
    return int(std::clamp(cost, 0.0f, kCostCap));
}

void ColorButton::Awake() {
    currentColorIndex = ReadSavedCount(SaveKeys::kColorIndex, 0, 0, kIndexCap);
    if (img_Icon && icon) img_Icon->sprite = icon;
}

void ColorButton::Start() {
    if (Manager::instance) baseColor = Manager::instance->buttonColor;
    Button::Start();
}

void ColorButton::UpdateUI() {
    Button::UpdateUI();
    if (txt_Effect) txt_Effect->text = "Lvl " + std::to_string(currentColorIndex + 1);
}

void ColorButton::Buy() {
    // Must run before the index rises, or the debit would take the next price, 7419 instead of
    // 6600.
    Button::Buy();
    if (Manager::instance) Manager::instance->ButtonClickSound();
    currentColorIndex += 1;
    if (Platform::store) Platform::store->SetInt(SaveKeys::kColorIndex, currentColorIndex);
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Warning);
    if (Movement::instance && Movement::instance->currentVehicle)
        Movement::instance->currentVehicle->UpdateJetColor(currentColorIndex);
    // Repaints against the new price: 13700 coins less 6600 leave 7100, enough for the old price
    // but not for 7419.
    UpdateUI();
}

}  // namespace up
