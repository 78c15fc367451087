// The base of the upgrade buttons in the run's row: a price, a level text, a
// two-tone body that is green while the coins cover the price and grey
// otherwise, and a purchase that debits the price, shows the speed gain,
// completes (effect and pop), gives a short boost and asks whether a mid-run
// interstitial is due. Subclasses add what a purchase of theirs buys.
#pragma once

#include <memory>

#include "game/flow/EffectPos.h"
#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Image;
class ParticleSystem;
class Sprite;
class Text;

class Button : public Component {
public:
    // Designer data.
    Color colBuyable{0.1f, 0.55f, 0.2f, 1};   // lower lip while affordable
    EffectPos effPos = EffectPos::ThreeTwo;   // slot in the row; set by the shop builder
    std::shared_ptr<Sprite> icon;              // shown at creation by the colour button only
    bool hasEffect = true;                     // true, a particle burst plays when a purchase completes
    Ref<Text> txt_Cost;                        // "<sprite=0> 14" or "MAX LVL"
    Ref<Text> txt_Effect;                      // "Lvl 3"
    Ref<Image> lower1, lower2, upper1, upper2; // the body; lower1 carries the drop shadow
    Ref<Image> img_Icon;
    Ref<Animator> anim;                        // state "ButtonPopup"
    PrefabRef speedupPopupDark;                // speed-gain text over coloured road
    PrefabRef speedupPopupBright;              // the same over white road

    // Set at run time.
    Color baseColor{0.2f, 0.8f, 0.3f, 1};      // upper faces while affordable (from Manager)
    Ref<ParticleSystem> eff;                   // the slot's burst (from Manager.buttonEffects)
    Color colMainInactive{0.6f, 0.6f, 0.6f, 1};   // from UIManager
    Color colLowerInactive{0.4f, 0.4f, 0.4f, 1};  // from UIManager

    // First frame: inactive colours from UIManager, then UpdateUI. Subclasses
    // set baseColor first.
    void Start() override;

    // Price text, availability; subclasses add the level text.
    virtual void UpdateUI();
    virtual void GreyOut();
    virtual void GreenOut();
    // Debit, speed popup, Unlock, short boost, the mid-run interstitial check.
    virtual void Buy();
    // A purchase completes: burst and "ButtonPopup".
    virtual void Unlock();
    virtual bool CanBuyMore() const { return true; }
    // Bound to the button's press: buys only when affordable, not at the
    // maximum, with no modal popup open and the road moving.
    virtual void TryBuying();
    virtual int GetCurrentCost() const { return 0; }
    virtual float GetCurrentEffect() const { return 1; }

    // Green when HasMoney and CanBuyMore, else grey.
    void UpdateAvailability();
    // The coin balance rounded down covers the current cost.
    bool HasMoney() const;
    // Green or grey, as last painted.
    bool IsGreen() const { return green_; }

    static void Reflect(Reflector<Button>& r);

protected:
    // Paints the upper faces `main`, the lips `lower` and lower1's shadow `lower` at half alpha.
    void Paint(const Color& main, const Color& lower);
    // Only upgrade and vehicle buttons show the speed gain.
    virtual bool ShowsSpeedPopup() const { return false; }

    // A saved level or index read with `fallback` as its default and kept
    // within lo..hi; a value outside (a damaged or edited save) is clamped
    // with one log line naming the key.
    static int ReadSavedCount(const char* key, int fallback, int lo, int hi);
    // Buy, then the balance saved with the levels the purchase stored, in one commit.
    void Purchase();

private:
    void ShowSpeedPopup();
    bool green_ = false;
};

}  // namespace up
