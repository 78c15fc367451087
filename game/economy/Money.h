// The one owner of the two currencies: coins (`money`) and gems. Credits and
// debits them, shows both balances, saves them when asked, keeps the time
// stamp offline time is measured from, and offers the coins earned while the
// game was closed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Text;
class RectTransform;
class Animator;

class Money : public Component {
public:
    static inline Ref<Money> instance;

    // Bounds of the balances, kept on every credit and on reading the save.
    // Gems are stored as a 32-bit integer; coins far beyond any price stay
    // finite through every sum the game makes.
    static constexpr float kMaxCoins = 1e15f;
    static constexpr int64_t kMaxGems = 2147483647;

    // Designer data.
    bool showOfflineEarnings = true;  // true, offer offline earnings at scene start
    Vector2 bgWidthRange{200, 600};   // allowed width of a currency background (min, max), interface units
    float bgOffset = 0;               // anchored x from which a background moves left by half its width
    Ref<Text> txt_Coins, txt_Gems;
    Ref<RectTransform> bg_Coins, bg_Gems;
    Ref<GameObject> enableParent;          // the whole currency display
    Ref<Animator> anim_OfflineEarnings;    // the popup; triggers "Popup" and "Popout"
    Ref<Text> txt_OfflineEarnings;
    Ref<GameObject> butDouble, butDeny;    // shown and hidden together

    // State.
    float money = 0;              // coin balance, 0..kMaxCoins; fractions kept, shown and tested rounded down
    int64_t gems = 0;             // gem balance, 0..kMaxGems; whole numbers, exact at any size
    float currentMultiplier = 1;  // coin multiplier of pick-ups
    bool offlineEarningsPopupActive = false;  // a modal popup is open (also the powerup offer)
    int64_t lastTicks = 0;        // UTC ticks of the last save, as read at scene start
    float capped = 0;             // offline earnings on offer, after the cap
    float coinsSpent = 0;         // coins spent on upgrade buttons in this level
    int bought = 0;               // upgrade-button purchases in this level

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Credits `a` coins (negative debits); the multiplier applies to positive
    // amounts only, and only with `useMultiplier`. `save` stores both balances.
    void AddCoins(float a, bool useMultiplier, bool save);
    void AddGems(int64_t a, bool save);
    // Redraws both labels and fits their backgrounds.
    void UpdateMoneyUI();
    // Every active upgrade button re-checks its price against the balance.
    void UpdateButtonAvailability();
    // Counts one purchase of `cost` coins in this level's figures.
    void CountPurchase(int cost);
    // Scene start, in the manager's fixed order.
    void StartMethod();
    // Popup buttons: double with a rewarded video, or collect once.
    void OfflineEarningsRV();
    void OfflineEarningsCollect();
    // Pays the offer times `rvMult`, closes the popup and starts the save cycle.
    void HandleOfflineEarnings(float rvMult);
    // Shows or hides the popup's double and decline buttons together.
    void SetDoubleButton(bool b);
    // Stores the current UTC time as "LastTicks" (and nothing else).
    void SaveGame();
    // Stores "Coins" and "Gems" (rounded down).
    void SaveCurrencies();
    // The offer from "LastTicks" and the next vehicle's price; opens the popup when above 1 coin.
    void CalculateOfflineEarnings();
    // The same with the vehicle price given (the no-argument form asks Movement).
    void CalculateOfflineEarnings(float vehicleCost);
    // Background width = clamp(text width + 120, bgWidthRange), moved left by half of it from bgOffset.
    void SetBackgroundToTextWidth(Text& label, RectTransform& background);

    // Short cash text: 999, 1K, 1.2K, 9.9K, 1M, 2.5B, 1T (always rounded down).
    static std::string FormatCash(float n);
    // "LastTicks" text as a signed 64-bit count; anything but a decimal integer reads as 0.
    static int64_t ParseTicks(const std::string& text);
    // Offline earnings after the cap: a tenth of the vehicle cost per hour
    // away, at most 0.4 of it; 0 when the clock went back.
    static float CappedOfflineEarnings(int64_t nowTicks, int64_t lastTicks, float vehicleCost);

    static void Reflect(Reflector<Money>& r);

private:
    void SaveGameCycle();
    bool saveCycleRunning_ = false;
    bool popupOpen_ = false;  // the offline-earnings popup is open and not yet paid
};

}  // namespace up
