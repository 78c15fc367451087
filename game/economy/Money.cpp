#include "game/economy/Money.h"

#include "platform/app/Platform.h"
#include "platform/storage/KeyValueStore.h"

namespace up {

void Money::Reflect(Reflector<Money>& r) {
    r.Field("showOfflineEarnings", &Money::showOfflineEarnings);
    r.Field("bgWidthRange", &Money::bgWidthRange);
    r.Field("bgOffset", &Money::bgOffset);
    r.Field("enableParent", &Money::enableParent);
    r.Field("butDouble", &Money::butDouble);
    r.Field("butDeny", &Money::butDeny);
    r.Method("OfflineEarningsRV", &Money::OfflineEarningsRV);
    r.Method("OfflineEarningsCollect", &Money::OfflineEarningsCollect);
}

void Money::Awake() {
    instance = Ref<Money>(this);
    if (Platform::store) {
        money = Platform::store->GetFloat("Coins", 0);
        gems = float(Platform::store->GetInt("Gems", 0));
    }
}

void Money::OnApplicationPause(bool paused) { if (paused) SaveGame(); }
void Money::OnApplicationQuit() { SaveGame(); }

void Money::AddCoins(float a, bool useMultiplier, bool save) {
    float factor = (a > 0 && useMultiplier) ? currentMultiplier : 1.0f;
    money += factor * a;
    UpdateButtonAvailability();
    UpdateMoneyUI();
    if (save) SaveCurrencies();
}

void Money::AddGems(float a, bool save) {
    gems += a;
    UpdateMoneyUI();
    if (save) SaveCurrencies();
}

void Money::UpdateMoneyUI() {}
void Money::UpdateButtonAvailability() {}
void Money::StartMethod() {}
void Money::OfflineEarningsRV() {}
void Money::OfflineEarningsCollect() { HandleOfflineEarnings(1); }
void Money::HandleOfflineEarnings(float) {}
void Money::SetDoubleButton(bool) {}
void Money::SaveGame() {}

void Money::SaveCurrencies() {
    if (!Platform::store) return;
    Platform::store->SetFloat("Coins", money);
    Platform::store->SetInt("Gems", int(std::floor(gems)));
}

std::string Money::FormatCash(float n) { return std::to_string(int(n)); }

}  // namespace up
