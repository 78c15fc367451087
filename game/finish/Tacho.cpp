#include "game/finish/Tacho.h"

#include <string>

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/finish/EndOfLevel.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
int Reward() { return EndOfLevel::instance ? EndOfLevel::instance->CoinReward() : 0; }
}  // namespace

void Tacho::Reflect(Reflector<Tacho>& r) {
    r.Field("speedCurve", &Tacho::speedCurve);
    r.Field("speedMultiplier", &Tacho::speedMultiplier);
    r.Field("thresholds", &Tacho::thresholds);
    r.Field("arrowRotRange", &Tacho::arrowRotRange);
    r.Field("arrow", &Tacho::arrow);
    r.Field("txt_currentMultiplier", &Tacho::txt_currentMultiplier);
    r.Method("But_MultiplierRV", &Tacho::But_MultiplierRV);
}

void Tacho::Awake() { instance = Ref<Tacho>(this); }

void Tacho::StartTurning() {
    isTurning = true;
    if (arrow) arrow->transform().SetLocalRotation(EulerDegrees({0, 0, arrowRotRange.x}));
}

void Tacho::Update() {
    if (!isTurning) return;
    // 1. The phase follows the absolute game time, not the moment the needle started.
    progress = Mathf::PingPong(float(Time::time) * speedMultiplier, 1);
    // 2.
    float g = speedCurve.Evaluate(progress);
    if (arrow) arrow->transform().SetLocalRotation(EulerDegrees({0, 0, Mathf::Lerp(arrowRotRange.x, arrowRotRange.y, g)}));
    // 3.
    if (txt_currentMultiplier)
        txt_currentMultiplier->text = "Get " + std::to_string(GetTachoMultiplier() * Reward()) + " <sprite=0>";
}

int Tacho::MultiplierFor(float g, const Vector3& t) {
    // In this order, a later test overriding an earlier one.
    int m = 3;
    if (g < t.x) m = 2;
    if (g >= t.y) m = 4;
    if (g >= t.z) m = 5;
    return m;
}

int Tacho::GetTachoMultiplier() const { return MultiplierFor(speedCurve.Evaluate(progress), thresholds); }

void Tacho::But_MultiplierRV() {
    // 1.
    if (!Ads::instance || !Ads::instance->rvAvailable) return;
    // 2. The needle stops where it is.
    isTurning = false;
    Ref<Tacho> self(this);
    Ads::instance->ShowRewarded("EOL_Multiplier", [self](bool success) {
        if (self) self->OnMultiplierRVResult(success);
    });
}

void Tacho::OnMultiplierRVResult(bool success) {
    // 3. A failed or cancelled video changes nothing; the buttons stay usable.
    if (!success) return;
    // 4. The base rewards are paid already: m - 1 more of each makes m times the level's.
    const int m = GetTachoMultiplier();
    const int reward = Reward();
    if (Money::instance) {
        Money::instance->AddGems(float((m - 1) * EndOfLevel::kGemReward), true);
        Money::instance->AddCoins(float((m - 1) * reward), false, true);
    }
    if (Ads::instance) Ads::instance->playedRVAtLevelEnd = true;
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
    if (Manager::instance) Manager::instance->ToMenuAfterRV();
}

}  // namespace up
