#include "game/GameTypes.h"

#include "game/demo/TemplateSpawner.h"
#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/ShopGenerator.h"
#include "game/flow/Haptics.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Manager.h"
#include "game/ui/Onboarding.h"
#include "game/ui/Popup.h"
#include "game/ui/UIManager.h"
#include "platform/content/Reflect.h"

namespace up {

void RegisterGameTypes() {
    RegisterType<LevelManager>("LevelManager");
    RegisterType<Manager>("Manager");
    RegisterType<Haptics>("Haptics");
    RegisterType<Money>("Money");
    RegisterType<ShopGenerator>("ShopGenerator");
    RegisterType<UIManager>("UIManager");
    RegisterType<Onboarding>("Onboarding");
    RegisterType<Popup>("Popup");
    RegisterType<Ads>("Ads");
    RegisterType<TemplateSpawner>("TemplateSpawner");
    RegisterType<LineMover>("LineMover");
}

}  // namespace up
