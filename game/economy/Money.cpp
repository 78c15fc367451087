#include "game/economy/Money.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/ads/Ads.h"
#include "game/economy/Button.h"
#include "game/economy/MultiplierButton.h"
#include "game/economy/ShopGenerator.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/core/Mathf.h"
#include "platform/core/Require.h"
#include "platform/storage/DeviceClock.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SavedRange.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr float kSaveCycleSeconds = 10;       // game-time seconds between periodic saves
constexpr float kLabelPadding = 120;          // interface units of background around a label's text
constexpr float kOfflineCapShare = 0.4f;      // of the vehicle cost: reached after four hours
}  // namespace

void Money::Reflect(Reflector<Money>& r) {
    r.Field("showOfflineEarnings", &Money::showOfflineEarnings);
    r.Field("bgWidthRange", &Money::bgWidthRange);
    r.Field("bgOffset", &Money::bgOffset);
    r.Field("txt_Coins", &Money::txt_Coins);
    r.Field("txt_Gems", &Money::txt_Gems);
    r.Field("bg_Coins", &Money::bg_Coins);
    r.Field("bg_Gems", &Money::bg_Gems);
    r.Field("enableParent", &Money::enableParent);
    r.Field("anim_OfflineEarnings", &Money::anim_OfflineEarnings);
    r.Field("txt_OfflineEarnings", &Money::txt_OfflineEarnings);
    r.Field("butDouble", &Money::butDouble);
    r.Field("butDeny", &Money::butDeny);
    r.Method("OfflineEarningsRV", &Money::OfflineEarningsRV);
    r.Method("OfflineEarningsCollect", &Money::OfflineEarningsCollect);
    r.Method("UpdateMoneyUI", &Money::UpdateMoneyUI);
}

void Money::Awake() {
    instance = Ref<Money>(this);
    money = ReadFloatInRange(Platform::store, SaveKeys::kCoins, 0, 0, kMaxCoins);
    gems = ReadIntInRange(Platform::store, SaveKeys::kGems, 0, 0, int(kMaxGems));
}

void Money::OnApplicationPause(bool paused) {
    if (paused) SaveGame();  // going to the background, not coming back
}

void Money::OnApplicationQuit() { SaveGame(); }

// ---- Credits ------------------------------------------------------------------

void Money::AddCoins(float a, bool useMultiplier, bool save) {
    float factor = (a > 0 && useMultiplier) ? currentMultiplier : 1.0f;
    money = std::min(money + factor * a, kMaxCoins);
    UpdateButtonAvailability();
    UpdateMoneyUI();
    if (save) SaveCurrencies();
}

void Money::AddGems(int64_t a, bool save) {
    gems = std::clamp(gems + std::clamp(a, -kMaxGems, kMaxGems), int64_t(0), kMaxGems);
    UpdateMoneyUI();
    if (save) SaveCurrencies();
}

void Money::UpdateMoneyUI() {
    if (txt_Coins) txt_Coins->text = FormatCash(money);
    if (txt_Gems) txt_Gems->text = std::to_string(gems);
    if (txt_Coins && bg_Coins) SetBackgroundToTextWidth(*txt_Coins, *bg_Coins);
    if (txt_Gems && bg_Gems) SetBackgroundToTextWidth(*txt_Gems, *bg_Gems);
}

void Money::SetBackgroundToTextWidth(Text& label, RectTransform& background) {
    // preferredWidth lays the new text out first, so the width is the current one.
    float width = Mathf::Clamp(label.preferredWidth() + kLabelPadding, bgWidthRange.x, bgWidthRange.y);
    background.SetSizeWithCurrentAnchors(0, width);
    Vector2 p = background.anchoredPosition();
    background.SetAnchoredPosition({bgOffset - width * 0.5f, p.y});
}

void Money::UpdateButtonAvailability() {
    // Every upgrade button stands in the shop's current row (the builder removes all others).
    if (!ShopGenerator::instance) return;
    for (const Ref<Button>& ref : ShopGenerator::instance->currentRow)
        if (Button* b = ref.Get(); b && b->gameObject().activeInHierarchy()) b->UpdateAvailability();
}

void Money::CountPurchase(int cost) {
    coinsSpent += float(cost);
    bought += 1;
}

void Money::SaveGame() {
    if (Platform::store) Platform::store->SetString(SaveKeys::kLastTicks, std::to_string(DeviceClock::UtcNow()));
}

void Money::SaveCurrencies() {
    if (!Platform::store) return;
    Platform::store->SetFloat(SaveKeys::kCoins, money);
    Platform::store->SetInt(SaveKeys::kGems, int(std::clamp(gems, int64_t(0), kMaxGems)));
}

void Money::SaveGameCycle() {
    SaveGame();
    Invoke(&Money::SaveGameCycle, kSaveCycleSeconds);
}

// ---- Scene start and offline earnings ----------------------------------------

void Money::StartMethod() {
    UpdateMoneyUI();
    UpdateButtonAvailability();
    if (ShopGenerator::instance && ShopGenerator::instance->multiButton)
        currentMultiplier = ShopGenerator::instance->multiButton->GetCurrentEffect();
    bool worldStopped = !World::instance || !World::instance->isMoving;
    bool menuShowing = UIManager::instance && UIManager::instance->MenuActive();
    if (showOfflineEarnings && worldStopped && menuShowing)
        CalculateOfflineEarnings();
    else
        offlineEarningsPopupActive = false;
}

void Money::CalculateOfflineEarnings() {
    CalculateOfflineEarnings(Movement::instance ? Movement::instance->GetVehicleCost() : 0.0f);
}

void Money::CalculateOfflineEarnings(float vehicleCost) {
    // 1. No time stamp yet (or an unusable one): nothing is offered and nothing changes.
    std::string stored = Platform::store ? Platform::store->GetString(SaveKeys::kLastTicks, "0") : "0";
    lastTicks = ParseTicks(stored);
    if (lastTicks <= 0) return;
    // 2-4.
    capped = CappedOfflineEarnings(DeviceClock::UtcNow(), lastTicks, vehicleCost);
    UIManager* ui = UIManager::instance.Get();
    // 5. Strictly more than one coin opens the popup.
    if (capped > 1) {
        if (anim_OfflineEarnings) {
            anim_OfflineEarnings->gameObject().SetActive(true);
            anim_OfflineEarnings->SetTrigger("Popup");
        }
        offlineEarningsPopupActive = true;
        popupOpen_ = true;
        if (txt_OfflineEarnings) txt_OfflineEarnings->text = "<sprite=0> " + FormatF1(capped);
        if (ui) {
            if (ui->menuShopButton) ui->menuShopButton->SetActive(false);
            if (ui->slideToPlay) ui->slideToPlay->SetActive(false);
            ui->SetShopScreen(false);
        }
        if (Manager::instance) Manager::instance->mouseOverUI = false;
        // Without a video now the buttons stay as they are; the availability event shows them later.
        if (Ads::instance && Ads::instance->rvAvailable) SetDoubleButton(true);
    } else {
        // 6.
        if (ui) ui->SetShopScreen(true);
        offlineEarningsPopupActive = false;
    }
}

float Money::CappedOfflineEarnings(int64_t nowTicks, int64_t lastTicks, float vehicleCost) {
    // Whole seconds, truncated toward zero; a clock set back gives a negative count.
    int64_t seconds = (nowTicks - lastTicks) / DeviceClock::kTicksPerSecond;
    float coinsPerSecond = vehicleCost * 0.8f * 0.125f / 3600.0f;  // a tenth of the cost per hour
    float earnings = coinsPerSecond * float(seconds);
    return Mathf::Clamp(earnings, 0.0f, vehicleCost * kOfflineCapShare);
}

int64_t Money::ParseTicks(const std::string& text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;  // from_chars takes '-' but not '+'
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) return 0;
    return value;
}

// ---- The popup ------------------------------------------------------------------

void Money::OfflineEarningsCollect() {
    HandleOfflineEarnings(1);
    if (Manager::instance) Manager::instance->ButtonClickSound();
}

void Money::OfflineEarningsRV() {
    if (Manager::instance) Manager::instance->ButtonClickSound();
    if (!Require(Ads::instance, "Ads", "Money.OfflineEarningsRV")) return;
    Ref<Money> self(this);
    Ads::instance->ShowRewarded("DoubleOfflineEarnings", [self](bool success) {
        if (success && self) self->HandleOfflineEarnings(2);  // a failure leaves the popup open
    });
}

void Money::HandleOfflineEarnings(float rvMult) {
    // Pays once: a late video result after a collect (or a second press) finds the popup closed.
    if (!popupOpen_) return;
    popupOpen_ = false;
    // 1.
    AddCoins(capped * rvMult, false, true);
    // 2.
    if (anim_OfflineEarnings) anim_OfflineEarnings->SetTrigger("Popout");
    UIManager* ui = UIManager::instance.Get();
    if (ui) {
        if (ui->menuShopButton) ui->menuShopButton->SetActive(true);
        if (ui->slideToPlay) ui->slideToPlay->SetActive(true);
    }
    offlineEarningsPopupActive = false;
    if (ui) ui->SetShopScreen(true);
    // 3.
    UpdateButtonAvailability();
    if (!saveCycleRunning_) {
        saveCycleRunning_ = true;
        SaveGameCycle();
    }
}

void Money::SetDoubleButton(bool b) {
    if (butDouble) butDouble->SetActive(b);
    if (butDeny) butDeny->SetActive(b);
}

// ---- Cash text ---------------------------------------------------------------------

std::string Money::FormatCash(float n) {
    // Single precision throughout, as the balance is; only the last range test
    // is in double, so the float nearest 10^12 (just below it) still reads "1000B".
    if (n < 1000.0f) return FloatToText(std::floor(n));
    if (n < 1000000.0f) return FloatToText(std::floor(n / 100.0f) / 10.0f) + "K";
    if (n < 1e9f) return FloatToText(std::floor(n / 100000.0f) / 10.0f) + "M";
    if (double(n) < 1e12) return FloatToText(std::floor(n / 1e8f) / 10.0f) + "B";
    return FloatToText(std::floor(n / 1e11f) / 10.0f) + "T";
}

}  // namespace up
