/*
 * Switches the screen between menu, run and level-end views, and keeps the progress bar, settings
 * icons and coin pop-ups up to date. Awake publishes the static instance through which callers
 * such as Coin reach it. Views change by turning scene objects on and off, and an unset reference
 * is skipped. The player's marker and the rivals' both go through BarPosition, so they share one
 * scale. The haptic and sound toggles flip a flag on its owning object, then UpdateSettingsUI
 * redraws the icons and stores the values. CoinPopup places a new pop-up and hands it to the
 * stack, which LateUpdate keeps spread out.
 */
#include "game/ui/UIManager.h"

#include <cmath>

#include "game/economy/Money.h"
#include "game/economy/ShopGenerator.h"
#include "game/finish/Chest.h"
#include "game/finish/ChestPopup.h"
#include "game/finish/EndOfLevel.h"
#include "game/flow/GameSettings.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/ui/Popup.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/app/Platform.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldBend.h"
#include "platform/services/Browser.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr float kMileRounder = 0.1f;  // miles: the progress text shows tenths
// Tolerates an unset reference, so the view switches below need no check of their own for each
// object.
void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Names are given as separate strings, so renaming a member here does not rename its entry. The
// four methods at the end take no arguments.
void UIManager::Reflect(Reflector<UIManager>& r) {
    r.Field("buttonDist", &UIManager::buttonDist);
    r.Field("progressIndicatorXPosRange", &UIManager::progressIndicatorXPosRange);
    r.Field("colMainInactive", &UIManager::colMainInactive);
    r.Field("colLowerInactive", &UIManager::colLowerInactive);
    r.Field("canvas", &UIManager::canvas);
    r.Field("uiCamera", &UIManager::uiCamera);
    r.Field("progressBarEnablingParent", &UIManager::progressBarEnablingParent);
    r.Field("ingameUI", &UIManager::ingameUI);
    r.Field("menuUI", &UIManager::menuUI);
    r.Field("menuWorldView", &UIManager::menuWorldView);
    r.Field("menuShopView", &UIManager::menuShopView);
    r.Field("menuShopButton", &UIManager::menuShopButton);
    r.Field("slideToPlay", &UIManager::slideToPlay);
    r.Field("stageProgressFill", &UIManager::stageProgressFill);
    r.Field("stageProgressIndicator", &UIManager::stageProgressIndicator);
    r.Field("previewBG", &UIManager::previewBG);
    r.Field("previewRoad", &UIManager::previewRoad);
    r.Field("img_BehindBanner", &UIManager::img_BehindBanner);
    r.Field("anim_Settings", &UIManager::anim_Settings);
    r.Field("hapticCross", &UIManager::hapticCross);
    r.Field("soundOn", &UIManager::soundOn);
    r.Field("soundOff", &UIManager::soundOff);
    r.Field("settings", &UIManager::settings);
    r.Field("coins", &UIManager::coins);
    r.Field("gems", &UIManager::gems);
    r.Field("coinPopup", &UIManager::coinPopup);
    r.Field("coinPopupDark", &UIManager::coinPopupDark);
    r.Field("popupLift", &UIManager::popupLift);
    r.Field("maxPopups", &UIManager::maxPopups);
    r.Field("txt_MileCount", &UIManager::txt_MileCount);
    r.Field("txt_CurrentStage", &UIManager::txt_CurrentStage);
    r.Field("levelBanner", &UIManager::levelBanner);
    r.Method("SettingsToggle", &UIManager::SettingsToggle);
    r.Method("SettingsHapticToggle", &UIManager::SettingsHapticToggle);
    r.Method("SettingsSoundToggle", &UIManager::SettingsSoundToggle);
    r.Method("OpenCredits", &UIManager::OpenCredits);
}

void UIManager::Awake() {
    instance = Ref<UIManager>(this);
    // CoinPopup takes half of this as the screen centre, in pixels.
    screenDim_ = {float(Screen::width), float(Screen::height)};
}

void UIManager::Update() {
    // Read again each frame because the segment's colour can change during the run.
    if (txt_CurrentStage && World::instance) txt_CurrentStage->color = World::instance->GetCurrentSegmentColor();
}

void UIManager::LateUpdate() {
    if (canvas) popups_.Separate(canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f);
}

// ---- Menu and in-game interface ------------------------------------------------

void UIManager::EnableMenuUI(bool levelEnd, Ref<Chest> chest) {
    // 1.
    ShowSettings(!levelEnd);
    SetActive(coins, !levelEnd);
    // 2. At the level end: the chest's offer when one was passed, else the final screen.
    if (levelEnd) OpenLevelEnd(chest);
    // 3. The level pill goes too: the chest offer and the final screen carry their own titles.
    SetActive(gems, !levelEnd);
    SetActive(menuWorldView, !levelEnd);
    // From here on the order matters little, but the level-end screen has already been opened
    // above, so nothing below may hide it.
    SetActive(levelBanner, !levelEnd);
    // 4.
    if (Money::instance) Money::instance->UpdateMoneyUI();
    // 5.
    SetActive(menuUI, true);
    SetActive(ingameUI, false);
    // Entering the menu closes the skin shop, so ShopActive is false until something opens that
    // view again.
    SetActive(menuShopView, false);
    menuActive_ = true;
}

// Exactly one of the two screens is tried: the early return keeps the final screen from opening
// under the chest offer.
void UIManager::OpenLevelEnd(const Ref<Chest>& chest) {
    if (chest && ChestPopup::instance) {
        ChestPopup::instance->ShowPopup(chest);
        return;
    }
    // Without the popup the chest cannot be offered: the level still ends on the final screen.
    if (chest) Log::ErrorOnce("UIManager.ChestPopup", "UIManager: no ChestPopup in the scene; the chest is not offered");
    if (EndOfLevel::instance)
        EndOfLevel::instance->EnableFinalScreen();
    else
        Log::ErrorOnce("UIManager.EndOfLevel", "UIManager: no EndOfLevel in the scene; the level end shows nothing");
}

// Leaves the settings button, gems and level pill as the last EnableMenuUI set them; only the
// coins are switched back on here.
void UIManager::EnableGameUI() {
    SetActive(coins, true);
    SetActive(menuUI, false);
    SetActive(ingameUI, true);
    menuActive_ = false;
}

// Works on the pieces around the run, not on the ingameUI object itself, and leaves menuActive_
// alone, so MenuActive does not change.
void UIManager::ShowIngameUI(bool b) {
    ShowSettings(b);
    if (Money::instance) SetActive(Money::instance->enableParent, b);
    SetActive(progressBarEnablingParent, b);
    SetShopScreen(b);
}

// The animator's object takes precedence; the plain settings object is switched only when no
// animator is set.
void UIManager::ShowSettings(bool b) {
    if (anim_Settings)
        anim_Settings->gameObject().SetActive(b);
    else
        SetActive(settings, b);
}

void UIManager::SetShopScreen(bool state) {
    if (ShopGenerator::instance) SetActive(ShopGenerator::instance->parent, state);
}

// Asks the hierarchy rather than a stored flag, so a shop view that is on under a hidden parent
// counts as closed.
bool UIManager::ShopActive() const { return menuShopView && menuShopView->activeInHierarchy(); }

// ---- Progress bar ------------------------------------------------------------------

float UIManager::RoundTo(float v, float rounder, bool roundDown) {
    // Counts whole steps first, then scales back. With a step of 0.1, 1.27 is about 12.7 steps:
    // rounded down that gives 12 and 1.2, to the nearest 13 and 1.3. The step must not be 0.
    float q = v / rounder;
    return (roundDown ? std::floor(q) : std::nearbyint(q)) * rounder;  // nearbyint: halves to even
}

std::string UIManager::MileText(float milesDone, float milesGoal) {
    // Rounding down keeps the text from claiming distance not yet covered: 2.46 done of 2.46 reads
    // "2.4/2.5 miles".
    std::string done = FormatF1(RoundTo(milesDone, kMileRounder, true));
    std::string goal = FormatF1(RoundTo(milesGoal, kMileRounder, false));
    return done + "/" + goal + " miles";
}

float UIManager::BarPosition(float p) const {
    const Vector2& range = progressIndicatorXPosRange;
    // Linear between the two ends. With the default range -400 to 400, p = 0.25 gives -200, and p
    // = 1.2 is clamped to 1 and gives 400.
    return range.x + (range.y - range.x) * Mathf::Clamp01(p);
}

void UIManager::UpdateLevelProgressBar(float p, float milesDone, float milesGoal) {
    if (stageProgressFill) stageProgressFill->fillAmount = p;  // the image clamps it when drawn
    if (txt_MileCount) txt_MileCount->text = MileText(milesDone, milesGoal);
    if (stageProgressIndicator) {
        // Only x follows the progress; the height laid out in the scene is kept.
        Vector2 pos = stageProgressIndicator->anchoredPosition();
        stageProgressIndicator->SetAnchoredPosition({BarPosition(p), pos.y});
    }
}

void UIManager::CompleteLevelProgressBar(float milesGoal) {
    if (stageProgressFill) stageProgressFill->fillAmount = 1;
    if (txt_MileCount) {
        // The rounded goal is used on both sides, since MileText could show a finished level as
        // "2.4/2.5 miles".
        std::string goal = FormatF1(RoundTo(milesGoal, kMileRounder, false));
        txt_MileCount->text = goal + "/" + goal + " miles";
    }
}

void UIManager::PlaceBotIndicator(float p, RectTransform* r) {
    // The bar's parent is found through the player's marker, so without that marker a rival's
    // cannot be placed.
    if (!r || !stageProgressIndicator) return;
    Transform* barParent = stageProgressIndicator->transform().parent();
    r->transform().SetParent(barParent, false);
    r->transform().SetSiblingIndex(0);  // drawn behind the player's marker
    // Resets the scale after the change of parent, so the marker is sized by the bar alone.
    r->transform().SetLocalScale({1, 1, 1});
    UpdateBotIndicatorPos(p, r);
}

void UIManager::UpdateBotIndicatorPos(float p, RectTransform* r) {
    if (!r) return;
    // Rivals ride at the height of the player's marker; without one, the rival keeps its own
    // height.
    float y = stageProgressIndicator ? stageProgressIndicator->anchoredPosition().y : r->anchoredPosition().y;
    r->SetAnchoredPosition3D({BarPosition(p), y, 0});
}

// ---- Settings panel -------------------------------------------------------------------

void UIManager::SettingsToggle() {
    // The state is chosen from the flag before it flips: a closed panel plays "Open". The flag
    // flips even with no animator.
    if (anim_Settings) anim_Settings->Play(settingsOpen_ ? "Close" : "Open");
    settingsOpen_ = !settingsOpen_;
}

void UIManager::SettingsHapticToggle() {
    if (Haptics::instance) Haptics::instance->hapticsOn = !Haptics::instance->hapticsOn;
    UpdateSettingsUI();
}

void UIManager::SettingsSoundToggle() {
    if (Manager::instance) Manager::instance->soundOn = !Manager::instance->soundOn;
    UpdateSettingsUI();
}

void UIManager::UpdateSettingsUI() {
    // A missing Haptics or Manager counts as on, for the icon as well as for the stored value.
    bool haptics = !Haptics::instance || Haptics::instance->hapticsOn;
    bool sound = !Manager::instance || Manager::instance->soundOn;
    SetActive(hapticCross, !haptics);
    // Without a store the icons still follow the flags; only the saving is skipped.
    if (Platform::store) Platform::store->SetInt(SaveKeys::kHapticsOn, haptics ? 1 : 0);
    SetActive(soundOn, sound);
    SetActive(soundOff, !sound);
    if (Platform::store) Platform::store->SetInt(SaveKeys::kSoundOn, sound ? 1 : 0);
}

void UIManager::OpenCredits() {
    std::string url = GameSettings::Text("creditsUrl");
    if (url.empty())
        Log::ErrorOnce("credits-url", "settings: \"creditsUrl\" is missing; the credits cannot be opened");
    else if (Platform::browser && !Platform::browser->Open(url))
        Log::ErrorOnce("credits-open", "credits: the browser refused " + url);
    // Runs whatever became of the link, so a panel that was open closes.
    SettingsToggle();
}

// ---- Coin pop-ups -------------------------------------------------------------------------

void UIManager::CoinPopup(const Vector3& pos, int amount, bool useMultiplier, const std::string& sentence) {
    // World points are projected with this camera; the main one stands in when none is assigned.
    Camera* cam = uiCamera ? uiCamera.Get() : Camera::main();
    if (!cam || !canvas) return;
    // 1. Where the bent world draws the point, lifted over the head of whoever earned it.
    Vector3 s = WorldBend::ScreenPoint(*cam, pos + Vector3(0, popupLift, 0));
    // 2. Exactly white text (a dark environment) takes the plain template.
    Color textColor = World::instance ? World::instance->GetCurrentSegmentColor() : Color::White();
    // The comparison is exact, so a colour even slightly off white selects the dark template.
    const PrefabRef& templ = textColor == Color::White() ? coinPopup : coinPopupDark;
    if (!templ) return;
    // 3. Its own animation brings it to size.
    GameObject* go = Instantiate(templ, &canvas->transform());
    if (!go) return;
    go->transform().SetLocalScale({0, 0, 0});
    // 4.
    float shown = useMultiplier && Money::instance ? float(amount) * Money::instance->currentMultiplier : float(amount);
    // 5. Relative to the screen centre, in the canvas's units: pixels divided
    // by the canvas scale, so the pop-up rises from its point on any screen
    // (the two agree only on a 1080x1920 screen).
    float scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    // Worked example: on a 540x960 screen with canvas scale 0.5, a point at pixel x = 405 lies 135
    // pixels right of the centre, which is 270 interface units.
    if (Popup* popup = go->GetComponent<Popup>()) {
        popup->Setup(Color::White(), sentence + "+" + FloatToText(shown),
                     {(s.x - screenDim_.x / 2) / scale, (s.y - screenDim_.y / 2) / scale});
        // At least one pop-up is allowed. The clamp comes before the cast because a negative int
        // turned into size_t would become a huge limit.
        popups_.Add(*popup, size_t(std::max(1, maxPopups)));
    }
}

}  // namespace up
