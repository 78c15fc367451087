// One per game scene: starts the other managers in their fixed order, starts
// the run, leads back to the menu, plays the four interface sounds and hands
// out the upgrade buttons' particle effects.
#pragma once

#include <memory>
#include <vector>

#include "game/flow/EffectPos.h"
#include "platform/content/Reflect.h"

namespace up {

class AudioClip;
class ParticleSystem;

class Manager : public Component {
public:
    static inline Ref<Manager> instance;

    Color buttonColor{0.2f, 0.8f, 0.3f, 1};      // base colour of the upgrade buttons
    Color buttonColorMult{0.2f, 0.6f, 1.0f, 1};  // base colour of the coin-multiplier button
    std::shared_ptr<AudioClip> buttonClip, coinClip, upgradeClip, boostClip;
    float soundVolume = 0.8f;  // 0.8, volume of the interface clips
    bool useCurvature = true;
    Ref<GameObject> curvatureOrigin;
    float flatMargin = 0;
    float curvature = 0;
    std::vector<EffectAndType> buttonEffects;

    bool soundOn = true;
    bool levelCompleted = false;
    bool mouseOverUI = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartGame();
    void But_ToMenu();
    void ToMenuAfterRV();
    Ref<ParticleSystem> EffectFromButtonPos(EffectPos pos) const;
    void ButtonClickSound();
    void CoinSound();
    void UpgradeSound();
    void BoostSound();
    void SetMute(bool b) { muted_ = b; }
    bool muted() const { return muted_; }
    // The world bend at a z position (flat until the curvature issue lands).
    float Bend(float zPos) const;

    static void Reflect(Reflector<Manager>& r);

private:
    void Play(const std::shared_ptr<AudioClip>& clip, float startTime);
    bool muted_ = false;
};

}  // namespace up
