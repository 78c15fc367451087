/*
 * Prices, sells and levels one vehicle upgrade, and swaps its price for a rewarded video when
 * coins run short. ShopGenerator calls Setup right after creating the button, so type and
 * currentLevel are set by the time Start derives maxLevel from them. GreyOut and GreenOut decide
 * whether the offer shows, using canShowRV, the speed and the balance. A press enters TryBuying,
 * which leads either to the normal purchase or to a video whose success returns through
 * ShopGenerator to Unlock.
 */
#include "game/economy/ShopButton.h"

#include <cmath>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/ShopGenerator.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr float kRVMinSpeed = 10;  // mph of target speed above which a video may be offered
}

void ShopButton::Reflect(Reflector<ShopButton>& r) {
    r.Base<Button>();
    // Start overwrites this with MaxLevelFor, so a loaded value does not outlast the first frame.
    r.Field("maxLevel", &ShopButton::maxLevel);
    r.Field("rvParent", &ShopButton::rvParent);
}

int ShopButton::CostAtLevel(int level) {
    // The formula alone would give 2 + 1 x 4 = 6 here. Level 1 costs 2, and level 3 costs 14, from
    // 2 + 3.138 x 4 = 14.55 rounded down. Levels must be at least 1, since pow has no real result
    // for a negative base with this exponent.
    if (level == 2) return 7;
    return int(std::floor(2.0f + std::pow(float(level - 1), 1.65f) * 4.0f));
}

int ShopButton::MaxLevelFor(VehicleType t, int levelAtFirstFrame) {
    if (t == VehicleType::FuturisticJet) return kLevelCap;
    if (levelAtFirstFrame == 2) return 6;
    // A type of value 1 gives 3.2 + 5 = 8.2, so 8; value 0 gives 5. A saved level may already be
    // past this, and then CanBuyMore is false from the start.
    return int(std::floor(80.0f * float(int(t)) / 25.0f + 5.0f));
}

std::string ShopButton::RVPlacement() const { return "ButtonUpgrade" + ToString(type); }

void ShopButton::Setup(const ShopButtonConfig& config, VehicleType stageType) {
    upgradeName = config.upgradeName;
    if (img_Icon && config.icon) img_Icon->sprite = config.icon;
    gameObject().name = upgradeName + " Button";
    type = stageType;
    currentLevel = ReadSavedCount(SaveKeys::kHighestButtonLevel, 1, 1, kLevelCap);
}

void ShopButton::Start() {
    if (Manager::instance) baseColor = Manager::instance->buttonColor;
    maxLevel = MaxLevelFor(type, currentLevel);
    Button::Start();
}

void ShopButton::UpdateUI() {
    Button::UpdateUI();
    if (txt_Effect) txt_Effect->text = "Lvl " + std::to_string(currentLevel);
}

// ---- Purchase -----------------------------------------------------------------

void ShopButton::Buy() {
    Button::Buy();
    if (Manager::instance) Manager::instance->UpgradeSound();
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Warning);
    canShowRV = true;
    if (Movement::instance && Movement::instance->currentVehicle) Movement::instance->currentVehicle->UpdateVisualChanges();
    UpdateAvailability();
}

void ShopButton::Unlock() {
    Button::Unlock();
    currentLevel += 1;
    // The saved level is shared by the upgrade buttons, so it is written only when it rises: a
    // button reaching 3 while 5 is saved leaves the 5.
    if (Platform::store && Platform::store->GetInt(SaveKeys::kHighestButtonLevel, 0) < currentLevel)
        Platform::store->SetInt(SaveKeys::kHighestButtonLevel, currentLevel);
    if (Speed::instance) {
        Speed::instance->currentMultiplier += 0.5f;
        Speed::instance->ApplySpeed();
    }
    if (Movement::instance && Movement::instance->currentVehicle) Movement::instance->currentVehicle->Glow();
    if (Speed::instance) Speed::instance->SpeedDisplayGlow();
    UpdateUI();
}

// ---- The video offer ----------------------------------------------------------

void ShopButton::SetRV(bool b) {
    bool show = b && Ads::instance && Ads::instance->rvAvailable;
    if (rvParent) rvParent->SetActive(show);
    if (txt_Cost) txt_Cost->gameObject().SetActive(!show);
    // Records what really shows rather than what was asked for, because TryBuying chooses the
    // video path by it.
    activeRV = show;
}

void ShopButton::GreyOut() {
    Button::GreyOut();
    float speed = Speed::instance ? Speed::instance->currentSpeed : 0;
    if (canShowRV && CanBuyMore() && speed > kRVMinSpeed) {
        if (Ads::instance && Ads::instance->rvAvailable) {
            SetRV(true);
            // The base version is named because this class's GreenOut may withdraw the offer just
            // shown.
            Button::GreenOut();  // the offer is pressable: painted as affordable
        }
        // No video now: the offer stays as it is until availability changes.
    } else {
        SetRV(false);
    }
}

void ShopButton::GreenOut() {
    Button::GreenOut();
    if (HasMoney() || !canShowRV) SetRV(false);
}

void ShopButton::TryBuying() {
    Money* money = Money::instance.Get();
    float balance = money ? money->money : 0;
    if (!(activeRV && balance < float(GetCurrentCost()) && CanBuyMore())) {
        Button::TryBuying();
        return;
    }
    // Cleared before the video starts, so the next GreyOut or GreenOut takes the offer down and a
    // second press cannot reuse it.
    canShowRV = false;
    std::string placement = RVPlacement();
    if (Ads::instance) {
        // The callback holds the placement text and not the button, which a row rebuild may
        // destroy while the video plays.
        Ads::instance->ShowRewarded(placement, [placement](bool success) {
            if (!success) return;  // the offer stays withdrawn until the next purchase
            if (ShopGenerator::instance) ShopGenerator::instance->UpdateButtonsAfterRV(placement);
            if (Ads::instance) Ads::instance->timeAtLastAdVideo = float(Time::time);
        });
    }
    UpdateAvailability();
}

}  // namespace up
