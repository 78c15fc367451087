// The one owner of the two currencies: coins (`money`) and gems. Credits and
// debits them, shows both balances, saves them when asked, and offers the
// coins earned while the game was closed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/content/Reflect.h"

namespace up {

class Text;
class RectTransform;
class Animator;

class Money : public Component {
public:
    static inline Ref<Money> instance;

    bool showOfflineEarnings = true;
    Vector2 bgWidthRange{200, 600};  // allowed width of a currency background, interface units
    float bgOffset = 0;              // anchored x from which a background moves left by half its width
    Ref<Text> txt_Coins, txt_Gems;
    Ref<RectTransform> bg_Coins, bg_Gems;
    Ref<GameObject> enableParent;
    Ref<Animator> anim_OfflineEarnings;
    Ref<Text> txt_OfflineEarnings;
    Ref<GameObject> butDouble, butDeny;

    float money = 0;
    float gems = 0;
    float currentMultiplier = 1;
    bool offlineEarningsPopupActive = false;
    int64_t lastTicks = 0;
    float capped = 0;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void AddCoins(float a, bool useMultiplier, bool save);
    void AddGems(float a, bool save);
    void UpdateMoneyUI();
    void UpdateButtonAvailability();
    void StartMethod();
    void OfflineEarningsRV();
    void OfflineEarningsCollect();
    void HandleOfflineEarnings(float rvMult);
    void SetDoubleButton(bool b);
    void SaveGame();
    void SaveCurrencies();
    static std::string FormatCash(float n);

    static void Reflect(Reflector<Money>& r);
};

}  // namespace up
