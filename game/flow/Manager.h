// One per game scene: starts the other managers in their fixed order, starts
// the run, leads back to the menu, plays the four interface sounds and hands
// out the upgrade buttons' particle effects.
#pragma once

#include <memory>
#include <vector>

#include "game/flow/EffectPos.h"
#include "game/flow/SoundCue.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class AudioClip;
class ParticleSystem;

class Manager : public Component {
public:
    static inline Ref<Manager> instance;

    // Designer data.
    Color buttonColor{0.2f, 0.8f, 0.3f, 1};      // base colour the upgrade buttons copy
    Color buttonColorMult{0.2f, 0.6f, 1.0f, 1};  // base colour the coin-multiplier button copies
    std::shared_ptr<AudioClip> buttonClip, coinClip, upgradeClip, boostClip;  // "clip:Name"
    float soundVolume = 0.8f;          // 0.8, volume of the interface clips (0..1)
    bool useCurvature = true;          // true, tile labels and rival markers follow the bend (see Bend)
    Ref<GameObject> curvatureOrigin;   // the point the world bends away from; the flying rider after the launch
    float flatMargin = 0;              // 0, world units ahead of the origin that stay flat
    float curvature = 0;               // 0, drop in 1e-5 world units per square unit beyond the margin (as BendController's)
    std::vector<EffectAndType> buttonEffects;  // purchase effects of the upgrade buttons, by position
    std::vector<SoundCueClip> cueSounds;       // the game-moment sounds (jump, landing, finish...), by cue
    std::vector<std::shared_ptr<AudioClip>> musicClips;  // one loop per environment, by environment index
    float musicVolume = 0.5f;          // volume of the music loop (0..1), under every effect
    int maxVoicesPerClip = 2;          // voices one clip may sound in at once (a row of coins)

    // State.
    bool soundOn = true;         // loaded from "SoundOn" on the first frame
    bool levelCompleted = false; // set when the finish line is crossed
    bool mouseOverUI = false;    // the pointer is over an interface element that blocks steering

    void Awake() override;
    // First frame: settings, then the managers' set-up in their fixed order.
    void Start() override;
    // The run-start check (see CanStartRun); the music follows the sound switch and the mute.
    void Update() override;
    // Every button press clicks: the tick hook of the interface buttons is ours while we live.
    void OnDestroy() override;

    // Starts the run: upgrade area and in-game interface on, speed applied,
    // road moving, ad interval reset, vehicle walking, level-start event.
    void StartGame();
    // Leave button of the end-of-level screen: a level-end interstitial when due, then leaves at once.
    void But_ToMenu();
    // Leaves the level: reloads the game scene.
    void ToMenuAfterRV();
    // The effect of the last entry of buttonEffects at `pos`; empty when none.
    Ref<ParticleSystem> EffectFromButtonPos(EffectPos pos) const;

    // Interface sounds: each plays only while sound is on and not muted.
    void ButtonClickSound();
    void CoinSound();   // also silent while the offline-earnings popup is open
    void UpgradeSound();
    void BoostSound();
    // The sound of a game moment (see SoundCue), under the same switch and
    // mute as the interface sounds. A cue with no clip in cueSounds is logged
    // once by name.
    void CueSound(SoundCue cue);
    // Starts the music loop of environment `index` (wrapping over musicClips);
    // it plays only while sound is on and nothing mutes the game (see Update).
    void PlayMusic(int index);
    void SetMute(bool b) { muted_ = b; }
    bool muted() const { return muted_; }

    // Whether this frame allows StartGame (every condition of the menu's run start).
    bool CanStartRun() const;

    // World units by which a point at world z `zPos` is lowered:
    // curvature * 1e-5 * (d - flatMargin)^2 with d = zPos - the origin's z, 0
    // for d <= flatMargin (behind the origin too). Callers subtract it from
    // the height they would use. With no origin set the bend counts from z = 0
    // (logged once). For a full world point placed on screen use WorldBend.
    float Bend(float zPos) const;

    static void Reflect(Reflector<Manager>& r);

private:
    void Play(const std::shared_ptr<AudioClip>& clip, float startTime, float volume);
    void UpdateMusic();
    bool muted_ = false;
    int musicIndex_ = -1;     // environment whose loop should play; -1 before PlayMusic
    std::string musicPlaying_;  // clip this manager started looping, empty when none
    // Clips started in the current frame: a second start of the same clip in
    // one frame (two coins, a button that also clicks itself) would only add
    // loudness and clip the mix, so it is dropped.
    std::vector<const AudioClip*> startedThisFrame_;
    long long startedFrame_ = -1;
};

}  // namespace up
