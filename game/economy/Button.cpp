/*
 * Runs a button in the upgrade row from painting to purchase. Price and coin balance decide its
 * colours, and the balance code calls back into the same check whenever coins change. A press
 * passes the checks in TryBuying, then Purchase opens a store transaction around the virtual Buy
 * and the saving of the balance. An override such as ColorButton's calls the base Buy first and
 * then stores its own level, so both writes fall within that transaction.
 */
#include "game/economy/Button.h"

#include <cmath>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/flow/Manager.h"
#include "game/player/ManualBoost.h"
#include "game/player/Speed.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/content/ContentLoader.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr float kSpeedPopupSeconds = 1;  // the speed-gain text stays this long
}

// baseColor, eff and the inactive colours are left out because code sets them at run time.
// ColorButton takes over this whole list through Base.
void Button::Reflect(Reflector<Button>& r) {
    r.Field("colBuyable", &Button::colBuyable);
    r.Field("effPos", &Button::effPos);
    r.Field("icon", &Button::icon);
    r.Field("hasEffect", &Button::hasEffect);
    r.Field("txt_Cost", &Button::txt_Cost);
    r.Field("txt_Effect", &Button::txt_Effect);
    r.Field("lower1", &Button::lower1);
    r.Field("lower2", &Button::lower2);
    r.Field("upper1", &Button::upper1);
    r.Field("upper2", &Button::upper2);
    r.Field("img_Icon", &Button::img_Icon);
    r.Field("anim", &Button::anim);
    r.Field("speedupPopupDark", &Button::speedupPopupDark);
    r.Field("speedupPopupBright", &Button::speedupPopupBright);
    r.Method("TryBuying", &Button::TryBuying);
}

void Button::Start() {
    // The greys must be in place before UpdateUI, which may paint with them at once; without a
    // UIManager the header's defaults stay.
    if (UIManager::instance) {
        colMainInactive = UIManager::instance->colMainInactive;
        colLowerInactive = UIManager::instance->colLowerInactive;
    }
    UpdateUI();
}

// With lo 0 and hi 100000, a saved -3 comes back as 0 and 250000 as 100000. Only the returned
// value is corrected; the stored one stays until the next write. Without a store the fallback goes
// through the same range check.
int Button::ReadSavedCount(const char* key, int fallback, int lo, int hi) {
    int value = Platform::store ? Platform::store->GetInt(key, fallback) : fallback;
    if (value >= lo && value <= hi) return value;
    int clamped = value < lo ? lo : hi;
    Log::ErrorOnce(std::string("Button.") + key, std::string("saved \"") + key + "\" " + std::to_string(value) +
                                                     " is outside " + std::to_string(lo) + ".." + std::to_string(hi) +
                                                     "; using " + std::to_string(clamped));
    return clamped;
}

// ---- State --------------------------------------------------------------------

void Button::UpdateUI() {
    if (txt_Cost) txt_Cost->text = CanBuyMore() ? "<sprite=0> " + std::to_string(GetCurrentCost()) : "MAX LVL";
    UpdateAvailability();
}

// Money::AddCoins also calls this for the active buttons of the current row, so a changed balance
// repaints them without rebuilding their texts.
void Button::UpdateAvailability() {
    if (HasMoney() && CanBuyMore())
        GreenOut();
    else
        GreyOut();
}

bool Button::HasMoney() const {
    float balance = Money::instance ? Money::instance->money : 0;
    // Fractions of a coin don't count: 6599.7 coins do not cover a price of 6600. Without Money
    // the balance is 0.
    return std::floor(balance) >= float(GetCurrentCost());
}

void Button::Paint(const Color& main, const Color& lower) {
    if (upper1) upper1->color = main;
    if (upper2) upper2->color = main;
    if (lower1) lower1->color = lower;
    if (lower2) lower2->color = lower;
    if (lower1)
        if (Shadow* s = lower1->GetComponent<Shadow>()) s->effectColor = {lower.r, lower.g, lower.b, 0.5f};
}

void Button::GreyOut() {
    Paint(colMainInactive, colLowerInactive);
    green_ = false;
}

void Button::GreenOut() {
    Paint(baseColor, colBuyable);
    green_ = true;
}

// ---- Purchase -------------------------------------------------------------------

void Button::TryBuying() {
    Money* money = Money::instance.Get();
    bool popupOpen = money && money->offlineEarningsPopupActive;
    bool moving = World::instance && World::instance->isMoving;
    // The conditions are read afresh instead of relying on the last painted colour. A missing
    // World counts as a road at rest, so the press is ignored.
    if (!HasMoney() || !CanBuyMore() || popupOpen || !moving) return;
    Purchase();
}

void Button::Purchase() {
    // The purchase stores its new level at once; the balance goes with it in
    // the same commit, so that a crash right after a purchase neither keeps
    // the upgrade with the coins refunded nor loses both.
    KeyValueStore::Transaction saveTogether(Platform::store);
    // Virtual, so a subclass's level write happens here, while saveTogether is still open.
    Buy();
    if (Money::instance) Money::instance->SaveCurrencies();
}

void Button::Buy() {
    // 1. In memory here; Purchase saves it together with the level.
    int cost = GetCurrentCost();
    // No multiplier and no save. This also repaints the row while the level is still the old one,
    // so an override has to call UpdateUI after raising its level.
    if (Money::instance) Money::instance->AddCoins(-float(cost), false, false);
    if (Money::instance) Money::instance->CountPurchase(cost);
    // 2.
    if (ShowsSpeedPopup()) ShowSpeedPopup();
    // 3.
    Unlock();
    // 4.
    if (ManualBoost::instance) ManualBoost::instance->ShortBoost();
    // 5.
    if (Ads::instance) Ads::instance->CheckInterstitialDue(InterstitialType::Midroll);
}

void Button::ShowSpeedPopup() {
    bool white = World::instance && World::instance->GetCurrentSegmentColor() == Color::White();
    const PrefabRef& prefab = white ? speedupPopupBright : speedupPopupDark;
    if (!prefab) return;
    GameObject* popup = Instantiate(prefab, &transform());
    if (!popup) return;
    // Zero is relative to the button here, so the position is set before the popup moves to the
    // row's container.
    if (auto* rt = popup->GetComponent<RectTransform>()) rt->SetAnchoredPosition3D({0, 0, 0});
    popup->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
    // Under the row's container, so that it outlives a rebuild of this button's row.
    if (Transform* up = transform().parent()) popup->transform().SetParent(up, true);
    const auto& children = popup->transform().children();
    // Only the first child is searched for the label; without one the popup still shows, with its
    // text untouched.
    if (!children.empty())
        if (Text* label = children.front()->gameObject().GetComponent<Text>()) {
            float gain = Speed::instance ? Speed::instance->GetSpeedIncrease() : 0;
            label->text = "+" + FloatToText(gain) + "mph";
        }
    gameObject().scene().Destroy(popup, kSpeedPopupSeconds);
}

// Called from Buy after the debit, so an override can change how a purchase completes without
// touching the payment.
void Button::Unlock() {
    if (hasEffect && eff) eff->Play();
    if (anim) anim->Play("ButtonPopup");
}

}  // namespace up
