// The four interface sounds and their switches, leaving a level, the boot
// object, and the purchase effects by button position.
#include "tests/game/flow/ShellFixture.h"

#include <functional>
#include <vector>

#include "game/economy/Money.h"
#include "game/flow/Haptics.h"
#include "game/flow/LevelManager.h"
#include "game/flow/Manager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UIButton.h"

namespace up::test {
namespace {

// Drives the Manager's sounds, music and exit from a level, then the LevelManager's boot and the
// lookup of button effects. The sound tests start from a game scene in the menu and judge a call
// by how the audio device's play count changes, because the last clip alone cannot show silence.
// Scene loads are caught by a recording loader that has to be installed before the frame or end of
// frame after which the loads are checked. The boot and effect tests skip the game scene and add
// only the components they need.
class SoundsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        StartInMenu();
        // A plain pointer into the level. It serves until the level is left, after which
        // Manager::instance is empty.
        manager = Manager::instance.Get();
        ASSERT_TRUE(manager);
    }
    // Plays one sound and returns what the audio device recorded, or "" when nothing played.
    std::string Played(void (Manager::*sound)(), float* startTime = nullptr) {
        // LastPlayed() still names the earlier clip after a silent call, so only the count tells
        // silence from a repeat.
        int before = AudioDevice::PlayCount();
        (manager->*sound)();
        if (AudioDevice::PlayCount() == before) return "";
        auto last = AudioDevice::LastPlayed();
        // Written only when something played, so a caller's preset value survives a silent call.
        if (startTime) *startTime = last->startTime;
        return last->clip;
    }
    Manager* manager = nullptr;
};

TEST_F(SoundsTest, EachSoundPlaysItsClipFromItsStartTime) {
    struct Case { void (Manager::*sound)(); const char* clip; float start; } cases[] = {
        {&Manager::ButtonClickSound, "button", 0.05f},
        {&Manager::CoinSound, "coin", 0.1f},
        {&Manager::UpgradeSound, "upgrade", 0.05f},
        {&Manager::BoostSound, "boost", 0.07f},
    };
    for (const Case& c : cases) {
        // No clip starts at -1, so a start time that was never filled in fails the check below.
        float start = -1;
        EXPECT_EQ(Played(c.sound, &start), c.clip);
        EXPECT_NEAR(start, c.start, 1e-4f) << c.clip;
    }
}

TEST_F(SoundsTest, SoundOffOrMutedSilencesEverySound) {
    void (Manager::*sounds[])() = {&Manager::ButtonClickSound, &Manager::CoinSound, &Manager::UpgradeSound,
                                   &Manager::BoostSound};
    // The middle row leaves the switch on, which shows that muting is enough by itself.
    struct Case { const char* name; bool soundOn, muted; } cases[] = {
        {"switched off", false, false}, {"muted by an advertisement", true, true}, {"both", false, true}};
    for (const Case& c : cases) {
        manager->soundOn = c.soundOn;
        manager->SetMute(c.muted);
        for (auto s : sounds) EXPECT_EQ(Played(s), "") << c.name;
    }
    manager->soundOn = true;
    manager->SetMute(false);
    // No frame has passed since the silenced calls, so this also shows that a suppressed sound
    // does not use up its clip's one start per frame.
    EXPECT_EQ(Played(&Manager::CoinSound), "coin");
}

// The popup flag is set directly, without opening the popup. The other two sounds prove that the
// flag does not act as a general mute.
TEST_F(SoundsTest, TheCoinSoundAloneIsSilentWhileTheOfflinePopupIsOpen) {
    Money::instance->offlineEarningsPopupActive = true;
    EXPECT_EQ(Played(&Manager::CoinSound), "");
    EXPECT_EQ(Played(&Manager::ButtonClickSound), "button");
    EXPECT_EQ(Played(&Manager::UpgradeSound), "upgrade");
}

TEST_F(SoundsTest, EachMomentOfPlayPlaysItsClipAtItsVolumeUnderTheSoundSwitch) {
    // The shipped pairing of cues and clips, as the level end and the check of the mix rely on it.
    struct Case { SoundCue cue; const char* clip; } cases[] = {
        {SoundCue::Jump, "jump"},         {SoundCue::Land, "land"},   {SoundCue::Bounce, "land"},
        {SoundCue::Knock, "knock"},       {SoundCue::Confetti, "confetti"}, {SoundCue::Chest, "chest"},
        {SoundCue::Finish, "finish"},     {SoundCue::Launch, "launch"},     {SoundCue::Reward, "reward"},
    };
    for (const Case& c : cases) {
        // Land and Bounce share the clip "land" in neighbouring rows; without a new frame the
        // second would be swallowed.
        Frame();  // a new frame: a clip repeated within one frame plays once
        int before = AudioDevice::PlayCount();
        manager->CueSound(c.cue);
        ASSERT_EQ(AudioDevice::PlayCount(), before + 1) << ToString(c.cue);
        EXPECT_EQ(AudioDevice::LastPlayed()->clip, c.clip);
        EXPECT_GT(AudioDevice::LastPlayed()->volume, 0.0f);
        EXPECT_LE(AudioDevice::LastPlayed()->volume, 0.8f) << "every moment sits at or under the interface clips";
        manager->soundOn = false;
        manager->CueSound(c.cue);
        EXPECT_EQ(AudioDevice::PlayCount(), before + 1) << ToString(c.cue) << " with sound off";
        // Back on for the next row, whose first cue has to be heard.
        manager->soundOn = true;
    }
}

TEST_F(SoundsTest, AClipStartedTwiceInOneFramePlaysOnce) {
    Frame();
    int before = AudioDevice::PlayCount();
    manager->CoinSound();
    manager->CoinSound();
    manager->UpgradeSound();
    // Three calls but two clips: the second coin is dropped, while the upgrade sound is counted
    // separately.
    EXPECT_EQ(AudioDevice::PlayCount(), before + 2);
    Frame();
    manager->CoinSound();
    EXPECT_EQ(AudioDevice::PlayCount(), before + 3);
}

TEST_F(SoundsTest, EveryButtonPressClicks) {
    // The button gets no handler here, so the click has to come with the press itself.
    UIButton* button = scene.CreateGameObject("AnyButton")->AddComponent<UIButton>();
    Frame();
    int before = AudioDevice::PlayCount();
    button->Press();
    ASSERT_EQ(AudioDevice::PlayCount(), before + 1);
    EXPECT_EQ(AudioDevice::LastPlayed()->clip, "button");
}

TEST_F(SoundsTest, TheEnvironmentsMusicLoopsWhileSoundIsOnAndNothingMutes) {
    EXPECT_EQ(AudioDevice::LoopClip(), "music_city");  // level 1 rides in the city
    manager->soundOn = false;
    // soundOn is a plain field, so the loop follows it only once a frame has run.
    Frame();
    EXPECT_EQ(AudioDevice::LoopClip(), "");
    manager->soundOn = true;
    Frame();
    EXPECT_EQ(AudioDevice::LoopClip(), "music_city");
    manager->SetMute(true);
    Frame();
    EXPECT_EQ(AudioDevice::LoopClip(), "");
    manager->SetMute(false);
    manager->PlayMusic(3);
    // No frame lies between PlayMusic() and this check: the new loop must start at once.
    EXPECT_EQ(AudioDevice::LoopClip(), "music_neon");
}

TEST_F(SoundsTest, LeavingTheLevelRumblesAndReloadsTheGameScene) {
    std::vector<int> loads;
    // Records the index in place of a real load. The lambda holds loads by reference, so the
    // vector must outlive the last frame end that may call it.
    scene.sceneLoader = [&](Scene&, int index) {
        loads.push_back(index);
        return true;
    };
    GameObject* boot = scene.CreateGameObject("LevelManager");
    boot->AddComponent<LevelManager>();
    ASSERT_TRUE(LevelManager::instance);
    ASSERT_TRUE(LevelManager::instance->firstLevelInSession);
    manager->But_ToMenu();  // no interstitial is due: leaves at once
    EXPECT_EQ(HapticCount(HapticKind::HeavyImpact), 1);
    // The flag was true just before But_ToMenu(), so leaving is what clears it.
    EXPECT_FALSE(LevelManager::instance->firstLevelInSession);
    scene.EndFrame();
    EXPECT_EQ(loads, std::vector<int>{1});
    // The boot object outlives the reload; the level's managers do not.
    EXPECT_TRUE(LevelManager::instance);
    EXPECT_FALSE(Manager::instance);
}

TEST_F(SoundsTest, TheRumbleOfLeavingFollowsTheHapticSwitch) {
    Haptics::instance->hapticsOn = false;
    // With the switch on, leaving gives exactly one heavy impact, as the test above shows; here
    // the count must stay at zero.
    manager->ToMenuAfterRV();
    EXPECT_EQ(HapticCount(HapticKind::HeavyImpact), 0);
}

class BootTest : public ShellFixture {};

TEST_F(BootTest, TheFirstBootObjectStartsTheAdsOnceAndLoadsTheGameScene) {
    std::vector<int> loads;
    scene.sceneLoader = [&](Scene&, int index) {
        loads.push_back(index);
        return true;
    };
    GameObject* first = scene.CreateGameObject("Boot");
    LevelManager* lm = first->AddComponent<LevelManager>();
    GameObject* second = scene.CreateGameObject("Boot2");
    second->AddComponent<LevelManager>();
    // These checks come before any Frame(): claiming the instance, starting the ads and marking
    // the object as kept all happen while the component is added. The scene load is checked only
    // after the frame.
    EXPECT_EQ(LevelManager::instance.Get(), lm);
    // A single entry although two components were added: the second one must not start the service
    // again.
    EXPECT_EQ(ads.initializedKeys, std::vector<std::string>{"a1b2c3d4e"});
    EXPECT_TRUE(scene.IsDontDestroyOnLoad(first));
    EXPECT_FALSE(scene.IsDontDestroyOnLoad(second));
    Frame();
    EXPECT_EQ(loads, std::vector<int>{1});
}

TEST_F(BootTest, WithoutAKeyInTheSettingsTheServiceIsStartedWithAnEmptyOne) {
    // Has to be replaced before the component is added, because the service is started during
    // AddComponent().
    settings = nlohmann::json::object({{"scenes", {"boot", "game"}}});
    scene.CreateGameObject("Boot")->AddComponent<LevelManager>();
    EXPECT_EQ(ads.initializedKeys, std::vector<std::string>{""});
}

class EffectsTest : public ShellFixture {};

TEST_F(EffectsTest, TheLastEntryAtAPositionWinsAndAMissingPositionGivesNone) {
    GameObject* go = scene.CreateGameObject("Managers");
    Manager* manager = go->AddComponent<Manager>();
    auto effect = [&](const char* name) { return scene.CreateGameObject(name)->AddComponent<ParticleSystem>(); };
    ParticleSystem* leftA = effect("LeftA");
    ParticleSystem* middle = effect("Middle");
    ParticleSystem* leftB = effect("LeftB");
    // ThreeOne appears first and last with ThreeTwo between, so a lookup that stops at its first
    // match would return leftA and fail.
    manager->buttonEffects = {{EffectPos::ThreeOne, Ref<ParticleSystem>(leftA)},
                              {EffectPos::ThreeTwo, Ref<ParticleSystem>(middle)},
                              {EffectPos::ThreeOne, Ref<ParticleSystem>(leftB)}};
    EXPECT_EQ(manager->EffectFromButtonPos(EffectPos::ThreeOne).Get(), leftB);
    EXPECT_EQ(manager->EffectFromButtonPos(EffectPos::ThreeTwo).Get(), middle);
    // A position without an entry gives an empty reference, so callers have to test the result
    // before using it.
    EXPECT_FALSE(manager->EffectFromButtonPos(EffectPos::FourFour));
}

}  // namespace
}  // namespace up::test
