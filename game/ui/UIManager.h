// The one controller of the screen interface: switches between the menu and
// the in-game interface, draws the level progress bar with its preview and
// rival markers, runs the settings panel and spawns coin pop-ups.
#pragma once

#include <string>

#include "game/ui/PopupStack.h"
#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Canvas;
class Camera;
class Image;
class Text;
class RectTransform;
class Animator;
class Chest;

class UIManager : public Component {
public:
    static inline Ref<UIManager> instance;

    // Designer data.
    float buttonDist = 300;                          // 300, spacing of the upgrade buttons, interface units
    Vector2 progressIndicatorXPosRange{-400, 400};   // anchored x of the progress bar's start and end
    Color colMainInactive{0.6f, 0.6f, 0.6f, 1};      // greyed upper face of an unaffordable button
    Color colLowerInactive{0.4f, 0.4f, 0.4f, 1};     // greyed lower lip
    Ref<Canvas> canvas;                 // coin pop-ups are created under it
    Ref<Camera> uiCamera;               // world to screen for pop-ups; empty: the main camera
    Ref<GameObject> progressBarEnablingParent;
    Ref<GameObject> ingameUI, menuUI;
    Ref<GameObject> menuWorldView, menuShopView;
    Ref<GameObject> menuShopButton, slideToPlay;
    Ref<Image> stageProgressFill;
    Ref<RectTransform> stageProgressIndicator;
    Ref<Image> previewBG, previewRoad, img_BehindBanner;
    Ref<Animator> anim_Settings;        // states "Open" and "Close"; its object is the settings button
    Ref<GameObject> hapticCross;        // drawn over the haptic icon while haptics are off
    Ref<GameObject> soundOn, soundOff;  // the two sound icons
    Ref<GameObject> settings, coins, gems;
    PrefabRef coinPopup, coinPopupDark; // Popup templates for white and for other text colours
    float popupLift = 1.8f;             // 1.8, world units above the given point a pop-up starts from: just over a rider's head
    int maxPopups = 5;                  // 5, pop-ups alive at once; a sixth removes the oldest (a long row of coins keeps a short column)
    Ref<Text> txt_MileCount;
    Ref<Text> txt_CurrentStage;
    Ref<GameObject> levelBanner;        // the level label's pill; hidden under the level-end screens

    void Awake() override;
    // Level label colour = the current environment's text colour.
    void Update() override;
    // After the pop-ups' animations: the live ones are kept apart.
    void LateUpdate() override;

    void EnableMenuUI(bool levelEnd, Ref<Chest> chest);
    void EnableGameUI();
    // Settings button, currency block, progress bar and upgrade area together.
    void ShowIngameUI(bool b);
    void ShowSettings(bool b);
    // Shows or hides the upgrade buttons' container.
    void SetShopScreen(bool state);
    bool MenuActive() const { return menuActive_; }
    // Whether the skin-shop view is active in the scene.
    bool ShopActive() const;
    // p = fraction of the level done (0..1, clamped), miles done and the level's length.
    void UpdateLevelProgressBar(float p, float milesDone, float milesGoal);
    void CompleteLevelProgressBar(float milesGoal);
    // Puts a rival's marker on the bar at fraction p, behind the player's marker.
    void PlaceBotIndicator(float p, RectTransform* r);
    void UpdateBotIndicatorPos(float p, RectTransform* r);
    void SettingsToggle();
    void SettingsHapticToggle();
    void SettingsSoundToggle();
    void OpenCredits();
    // Shows both switches and stores "HapticsOn" and "SoundOn".
    void UpdateSettingsUI();
    // A floating "+N" over a world position (amount times the coin multiplier
    // when asked), starting popupLift above it; older ones alive move up out of its way.
    void CoinPopup(const Vector3& pos, int amount, bool useMultiplier, const std::string& sentence);
    const PopupStack& popups() const { return popups_; }

    // v / rounder rounded down (roundDown) or to the nearest, halves to even; times rounder.
    static float RoundTo(float v, float rounder, bool roundDown);
    // "A/B miles": A = miles done rounded down to 0.1, B = the goal rounded to 0.1, one decimal each.
    static std::string MileText(float milesDone, float milesGoal);
    // Anchored x on the bar for fraction p (clamped to 0..1).
    float BarPosition(float p) const;

    static void Reflect(Reflector<UIManager>& r);

private:
    // The level-end switch: the chest popup with a chest, otherwise the final screen.
    void OpenLevelEnd(const Ref<Chest>& chest);

    bool settingsOpen_ = false;
    Vector2 screenDim_{0, 0};  // screen pixels, taken when created
    bool menuActive_ = false;
    PopupStack popups_;
};

}  // namespace up
