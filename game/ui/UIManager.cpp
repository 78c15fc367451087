#include "game/ui/UIManager.h"

#include <cmath>

namespace up {

void UIManager::Reflect(Reflector<UIManager>& r) {
    r.Field("buttonDist", &UIManager::buttonDist);
    r.Field("progressIndicatorXPosRange", &UIManager::progressIndicatorXPosRange);
    r.Field("colMainInactive", &UIManager::colMainInactive);
    r.Field("colLowerInactive", &UIManager::colLowerInactive);
    r.Field("progressBarEnablingParent", &UIManager::progressBarEnablingParent);
    r.Field("ingameUI", &UIManager::ingameUI);
    r.Field("menuUI", &UIManager::menuUI);
    r.Field("menuWorldView", &UIManager::menuWorldView);
    r.Field("menuShopView", &UIManager::menuShopView);
    r.Field("menuShopButton", &UIManager::menuShopButton);
    r.Field("slideToPlay", &UIManager::slideToPlay);
    r.Field("hapticCross", &UIManager::hapticCross);
    r.Field("soundOn", &UIManager::soundOn);
    r.Field("soundOff", &UIManager::soundOff);
    r.Field("settings", &UIManager::settings);
    r.Field("coins", &UIManager::coins);
    r.Field("gems", &UIManager::gems);
    r.Field("coinPopup", &UIManager::coinPopup);
    r.Field("coinPopupDark", &UIManager::coinPopupDark);
}

void UIManager::Awake() { instance = Ref<UIManager>(this); }
void UIManager::Update() {}
void UIManager::EnableMenuUI(bool, Ref<Chest>) { menuActive_ = true; }
void UIManager::EnableGameUI() { menuActive_ = false; }
void UIManager::ShowIngameUI(bool) {}
void UIManager::ShowSettings(bool) {}
void UIManager::SetShopScreen(bool) {}
bool UIManager::ShopActive() const { return menuShopView && menuShopView->activeInHierarchy(); }
void UIManager::UpdateLevelProgressBar(float, float, float) {}
void UIManager::CompleteLevelProgressBar(float) {}
void UIManager::PlaceBotIndicator(float, RectTransform*) {}
void UIManager::UpdateBotIndicatorPos(float, RectTransform*) {}
void UIManager::SettingsToggle() {}
void UIManager::SettingsHapticToggle() {}
void UIManager::SettingsSoundToggle() {}
void UIManager::OpenCredits() {}
void UIManager::UpdateSettingsUI() {}
void UIManager::CoinPopup(const Vector3&, int, bool, const std::string&) {}

float UIManager::RoundTo(float v, float rounder, bool roundDown) {
    float q = v / rounder;
    return (roundDown ? std::floor(q) : std::nearbyint(q)) * rounder;
}

}  // namespace up
