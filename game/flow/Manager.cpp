/*
 * Takes one game scene from set-up through the start of the run to the reload that ends it, and
 * decides what it plays as interface sound, cue sound and music. Start reads the saved switches,
 * sets up the other managers and picks the environment's loop; after that Update checks each frame
 * whether the music must change and whether the run may begin. Leaving a level goes through
 * ToMenuAfterRV, which loads the same scene again. One-shot sounds all pass through Play, and
 * soundOn and muted_ gate both Play and the loop, so other code only flips a flag and never has to
 * stop the device itself.
 */
#include "game/flow/Manager.h"

#include "game/ads/Ads.h"
#include "game/economy/Money.h"
#include "game/economy/Shop.h"
#include "game/finish/Goal.h"
#include "game/flow/Haptics.h"
#include "game/flow/LevelManager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/powerups/PowerupManager.h"
#include "game/rivals/BotManager.h"
#include "game/ui/Onboarding.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/app/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/content/Reflect.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/core/Require.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Pointer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/services/Analytics.h"
#include "platform/storage/KeyValueStore.h"

namespace up {

namespace {
constexpr int kGameSceneIndex = 1;  // the scene that holds one level
constexpr float kButtonClipStart = 0.05f;   // seconds into each clip where its sound begins
constexpr float kCoinClipStart = 0.1f;
constexpr float kUpgradeClipStart = 0.05f;
constexpr float kBoostClipStart = 0.07f;
}  // namespace

// The strings are the names under which content data reaches these members, so renaming a C++
// member does not require changing its string. Run-time state such as soundOn and levelCompleted
// is not registered.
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
    r.Field("buttonEffects", &Manager::buttonEffects);
    r.Field("cueSounds", &Manager::cueSounds);
    r.Field("musicClips", &Manager::musicClips);
    r.Field("musicVolume", &Manager::musicVolume);
    r.Field("maxVoicesPerClip", &Manager::maxVoicesPerClip);
    r.Method("StartGame", &Manager::StartGame);
    r.Method("But_ToMenu", &Manager::But_ToMenu);
    r.Method("ToMenuAfterRV", &Manager::ToMenuAfterRV);
    r.Method("ButtonClickSound", &Manager::ButtonClickSound);
    r.Method("CoinSound", &Manager::CoinSound);
    r.Method("UpgradeSound", &Manager::UpgradeSound);
    r.Method("BoostSound", &Manager::BoostSound);
}

void Manager::Awake() {
    Application::targetFrameRate = 60;
    instance = Ref<Manager>(this);
    // The hook is static and captures this object, so OnDestroy has to clear it; otherwise a later
    // press would call into a destroyed Manager.
    UIButton::pressObserver = [this] { ButtonClickSound(); };
}

void Manager::OnDestroy() {
    UIButton::pressObserver = nullptr;
    // The device holds one loop for everyone, so it is stopped only while its name still matches
    // the one started here. A loop with another name keeps playing.
    if (!musicPlaying_.empty() && AudioDevice::LoopClip() == musicPlaying_) AudioDevice::StopLoop();
    musicPlaying_.clear();
}

void Manager::Start() {
    // 1. The two switches.
    KeyValueStore* store = Platform::store;
    // With no store the default applies and sound is on; a saved value other than 1 counts as off.
    soundOn = (store ? store->GetInt(SaveKeys::kSoundOn, 1) : 1) == 1;
    if (Haptics* haptics = Require(Haptics::instance, "Haptics", "Manager.Start"))
        haptics->hapticsOn = (store ? store->GetInt(SaveKeys::kHapticsOn, 1) : 1) == 1;
    // 2-9. The managers, in this order: each step relies on the ones before it;
    // a missing one is logged once by name and its step skipped.
    if (UIManager* ui = Require(UIManager::instance, "UIManager", "Manager.Start")) ui->UpdateSettingsUI();
    if (Movement* movement = Require(Movement::instance, "Movement", "Manager.Start")) movement->VehicleSetup();
    if (Onboarding* onboarding = Require(Onboarding::instance, "Onboarding", "Manager.Start")) onboarding->SetupOnboarding();
    if (PowerupManager* powerups = Require(PowerupManager::instance, "PowerupManager", "Manager.Start"))
        powerups->StartMethod();  // hangs gates on the road of step 4
    if (Money* money = Require(Money::instance, "Money", "Manager.Start"))
        money->StartMethod();  // offers offline earnings in the menu only
    if (World* world = Require(World::instance, "World", "Manager.Start")) world->StartMethod();  // computes the level length
    if (BotManager* bots = Require(BotManager::instance, "BotManager", "Manager.Start"))
        bots->StartMethod();  // places markers along that length
    if (Shop* shop = Require(Shop::instance, "Shop", "Manager.Start")) shop->StartMethod();
    // Last: the environment's music, once the switches and the level are known.
    PlayMusic(World::instance ? World::instance->environmentIndex() : 0);
}

void Manager::Update() {
    UpdateMusic();
    if (CanStartRun()) StartGame();
}

void Manager::PlayMusic(int index) {
    // Only the wish is stored here. If sound is off or muted now, the loop starts from a later
    // Update, once both allow it.
    musicIndex_ = index;
    UpdateMusic();
}

void Manager::UpdateMusic() {
    // Besides waiting for PlayMusic, this keeps a negative index out of the unsigned conversion
    // below, where it would become a huge number.
    if (musicIndex_ < 0) return;
    if (musicClips.empty()) {
        Log::ErrorOnce("Manager.musicClips", "Manager: no musicClips; the level plays without music");
        return;
    }
    // The index wraps: with 3 clips, index 4 gives 4 % 3 = 1, the second clip. The empty list has
    // already returned, so the modulo never divides by zero.
    const auto& clip = musicClips[std::size_t(musicIndex_) % musicClips.size()];
    const bool wanted = soundOn && !muted_ && clip;
    // Comparing names starts the loop once instead of every frame. The name is stored only on
    // success, so a refused start is tried again next frame.
    if (wanted && musicPlaying_ != clip->Name()) {
        if (AudioDevice::PlayLoop(*clip, musicVolume)) musicPlaying_ = clip->Name();
    } else if (!wanted && !musicPlaying_.empty()) {
        AudioDevice::StopLoop();
        // Clearing the name makes the next frame that wants music see a difference and start the
        // loop again.
        musicPlaying_.clear();
    }
}

// Update calls StartGame on every frame this returns true, and World's isMoving is not among the
// tests, so one of these conditions has to turn false once a run has begun.
bool Manager::CanStartRun() const {
    if (Goal::instance) return false;  // the finish segment exists: the level is over
    if (!Pointer::held) return false;
    // A missing UIManager returns here, which is what allows the unguarded ShopActive call further
    // down.
    if (!UIManager::instance || !UIManager::instance->MenuActive()) return false;
    if (mouseOverUI) return false;
    if (Money::instance && Money::instance->offlineEarningsPopupActive) return false;
    if (UIManager::instance->ShopActive()) return false;
    // Holding alone does not start the run; the finger must also have moved during the hold.
    return Movement::instance && Movement::instance->MovedFingerWhileHolding();
}

// Makes no check of its own: CanStartRun guards only the path through Update, while a call by
// registered name starts at once. A missing manager skips its own step and the rest still run.
void Manager::StartGame() {
    // 1-2. Upgrade buttons stay on screen during the run.
    if (UIManager::instance) {
        UIManager::instance->SetShopScreen(true);
        UIManager::instance->EnableGameUI();
    }
    // 3-4.
    if (Speed::instance) Speed::instance->ApplySpeed();
    // Boost reads this flag too, and shows speed lines for a strong treadmill push only while it
    // is set.
    if (World::instance) World::instance->isMoving = true;
    // 5. The mid-run interstitial interval counts from here.
    if (Ads::instance) Ads::instance->timeAtLastAdVideo = float(Time::time);
    // 6.
    if (Movement::instance && Movement::instance->currentVehicle) Movement::instance->currentVehicle->StartWalking();
    // 7.
    if (Platform::analytics) {
        // Levels are reported from 1, so index 0 is sent as level 1, as is a missing World.
        int level = World::instance ? World::instance->currentLevelIndex + 1 : 1;
        float speed = Speed::instance ? Speed::instance->currentSpeed : 0.0f;
        int vehicle = Movement::instance ? Movement::instance->GetCurrentVehicleNumber() : 1;
        Platform::analytics->LevelStarted(level, "Speed_" + FloatToText(speed), "Vehicle_" + std::to_string(vehicle));
    }
}

void Manager::But_ToMenu() {
    // The interstitial, when one is due, shows over the reload; the level is left at once either way.
    if (Ads::instance) Ads::instance->CheckInterstitialDue(InterstitialType::LevelEnd);
    ToMenuAfterRV();
}

void Manager::ToMenuAfterRV() {
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::HeavyImpact);
    if (LevelManager::instance) LevelManager::instance->firstLevelInSession = false;
    gameObject().scene().LoadScene(kGameSceneIndex);
}

// A later entry at the same position replaces an earlier one even if its particle is empty.
Ref<ParticleSystem> Manager::EffectFromButtonPos(EffectPos pos) const {
    Ref<ParticleSystem> found;
    for (const auto& e : buttonEffects)
        if (e.pos == pos) found = e.particle;  // the last match wins
    return found;
}

void Manager::Play(const std::shared_ptr<AudioClip>& clip, float startTime, float volume) {
    if (!soundOn || muted_ || !clip) return;
    // The list is emptied at the first sound of a new frame, so no per-frame reset is needed
    // elsewhere.
    if (startedFrame_ != Time::frameCount) {
        startedFrame_ = Time::frameCount;
        startedThisFrame_.clear();
    }
    for (const AudioClip* c : startedThisFrame_)
        if (c == clip.get()) return;
    // Only a clip the device accepted is recorded. When two coins land in one frame, the first
    // plays and the second returns in the loop above, whatever its volume.
    if (AudioDevice::Play(*clip, volume, startTime, maxVoicesPerClip)) startedThisFrame_.push_back(clip.get());
}

void Manager::ButtonClickSound() { Play(buttonClip, kButtonClipStart, soundVolume); }

void Manager::CoinSound() {
    if (Money::instance && Money::instance->offlineEarningsPopupActive) return;
    Play(coinClip, kCoinClipStart, soundVolume);
}

void Manager::UpgradeSound() { Play(upgradeClip, kUpgradeClipStart, soundVolume); }
void Manager::BoostSound() { Play(boostClip, kBoostClipStart, soundVolume); }

// The first entry with a clip wins, and entries without one are passed over. The search comes
// before the sound switch is tested in Play, so a missing clip is logged even with sound off.
void Manager::CueSound(SoundCue cue) {
    for (const SoundCueClip& c : cueSounds)
        if (c.cue == cue && c.clip) return Play(c.clip, c.startTime, c.volume);
    Log::ErrorOnce("Manager.cue." + ToString(cue),
                   "Manager: no clip for the sound cue " + ToString(cue) + "; it stays silent");
}

float Manager::Bend(float zPos) const {
    // The origin is read on every call because the object can move, and the bend moves with it.
    float originZ = 0;
    if (curvatureOrigin) originZ = curvatureOrigin->transform().position().z;
    else Log::ErrorOnce("manager-curvature-origin", "Manager: curvatureOrigin is not set; the bend counts from z = 0");
    float d = zPos - originZ;
    // With curvature 50, margin 10 and the origin at z = 100, a point at z = 210 has d = 110 and e
    // = 100, so it drops 50 * 10000 * 1e-5 = 5 units. At z = 105, d is 5 and the drop is 0.
    float e = d > flatMargin ? d - flatMargin : 0.0f;
    return curvature * e * e * 1e-5f;
}

}  // namespace up
