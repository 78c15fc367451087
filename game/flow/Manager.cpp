#include "game/flow/Manager.h"

#include "game/flow/LevelManager.h"
#include "game/flow/Haptics.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace up {


void Manager::Reflect(Reflector<Manager>& r) {
    r.Field("buttonColor", &Manager::buttonColor);
    r.Field("buttonColorMult", &Manager::buttonColorMult);
    r.Field("buttonClip", &Manager::buttonClip);
    r.Field("coinClip", &Manager::coinClip);
    r.Field("upgradeClip", &Manager::upgradeClip);
    r.Field("boostClip", &Manager::boostClip);
    r.Field("soundVolume", &Manager::soundVolume);
    r.Field("useCurvature", &Manager::useCurvature);
    r.Field("curvatureOrigin", &Manager::curvatureOrigin);
    r.Field("flatMargin", &Manager::flatMargin);
    r.Field("curvature", &Manager::curvature);
    r.Method("But_ToMenu", &Manager::But_ToMenu);
}

void Manager::Awake() {
    Application::targetFrameRate = 60;
    instance = Ref<Manager>(this);
}

void Manager::Start() {}

void Manager::Update() {}

void Manager::StartGame() {}

void Manager::But_ToMenu() { ToMenuAfterRV(); }

void Manager::ToMenuAfterRV() {
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::HeavyImpact);
    if (LevelManager::instance) LevelManager::instance->firstLevelInSession = false;
    gameObject().scene().LoadScene(1);
}

Ref<ParticleSystem> Manager::EffectFromButtonPos(EffectPos pos) const {
    Ref<ParticleSystem> found;
    for (const auto& e : buttonEffects)
        if (e.pos == pos) found = e.effect;
    return found;
}

void Manager::Play(const std::shared_ptr<AudioClip>& clip, float startTime) {
    if (!soundOn || muted_ || !clip) return;
    AudioDevice::Play(*clip, soundVolume, startTime);
}

void Manager::ButtonClickSound() { Play(buttonClip, 0.05f); }
void Manager::CoinSound() { Play(coinClip, 0.1f); }
void Manager::UpgradeSound() { Play(upgradeClip, 0.05f); }
void Manager::BoostSound() { Play(boostClip, 0.07f); }

float Manager::Bend(float) const { return 0; }

}  // namespace up
