// The one controller of the screen interface: switches between the menu and
// the in-game interface, draws the level progress bar with its preview and
// rival markers, runs the settings panel and spawns coin pop-ups.
#pragma once

#include <string>

#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"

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

    float buttonDist = 300;
    Vector2 progressIndicatorXPosRange{-400, 400};
    Color colMainInactive{0.6f, 0.6f, 0.6f, 1}, colLowerInactive{0.4f, 0.4f, 0.4f, 1};
    Ref<Canvas> canvas;
    Ref<Camera> uiCamera;
    Ref<GameObject> progressBarEnablingParent;
    Ref<GameObject> ingameUI, menuUI;
    Ref<GameObject> menuWorldView, menuShopView;
    Ref<GameObject> menuShopButton, slideToPlay;
    Ref<Image> stageProgressFill;
    Ref<RectTransform> stageProgressIndicator;
    Ref<Image> previewBG, previewRoad, img_BehindBanner;
    Ref<Animator> anim_Settings;
    Ref<GameObject> hapticCross;
    Ref<GameObject> soundOn, soundOff;
    Ref<GameObject> settings, coins, gems;
    PrefabRef coinPopup, coinPopupDark;
    Ref<Text> txt_MileCount;
    Ref<Text> txt_CurrentStage;

    void Awake() override;
    void Update() override;

    void EnableMenuUI(bool levelEnd, Ref<Chest> chest);
    void EnableGameUI();
    void ShowIngameUI(bool b);
    void ShowSettings(bool b);
    void SetShopScreen(bool state);
    bool MenuActive() const { return menuActive_; }
    bool ShopActive() const;
    void UpdateLevelProgressBar(float p, float milesDone, float milesGoal);
    void CompleteLevelProgressBar(float milesGoal);
    void PlaceBotIndicator(float p, RectTransform* r);
    void UpdateBotIndicatorPos(float p, RectTransform* r);
    void SettingsToggle();
    void SettingsHapticToggle();
    void SettingsSoundToggle();
    void OpenCredits();
    void UpdateSettingsUI();
    void CoinPopup(const Vector3& pos, int amount, bool useMultiplier, const std::string& sentence);
    static float RoundTo(float v, float rounder, bool roundDown);

    static void Reflect(Reflector<UIManager>& r);

private:
    bool settingsOpen_ = false;
    Vector2 screenDim_{0, 0};
    bool menuActive_ = false;
};

}  // namespace up
