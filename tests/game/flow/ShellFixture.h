// A headless game scene for the shell's tests (see GameFixture) with a
// frozen device clock, frames on the current scene with the interface's
// pointer events, and finger input. BuildGame() instantiates the templates
// the game scene is made of.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/storage/DeviceClock.h"
#include "tests/game/GameFixture.h"

namespace up::test {

// 2024-03-05 12:00:00 UTC, a fixed "now" for offline time.
inline constexpr std::int64_t kNowTicks = DeviceClock::kUnixEpochTicks + 1709640000LL * DeviceClock::kTicksPerSecond;
inline constexpr std::int64_t kHourTicks = 3600 * DeviceClock::kTicksPerSecond;

class ShellFixture : public GameFixture {
protected:
    ShellFixture() { framesOnCurrentScene = true; }  // a test may run levels in scenes of its own

    void SetUp() override {
        GameFixture::SetUp();
        DeviceClock::Freeze(kNowTicks);
    }

    // The game scene's templates, as the level scene holds them. Nothing has
    // had its first frame yet: call Frame() to run the start order.
    void BuildGame() {
        Spawn("ManagersPrefab");
        Spawn("CameraPrefab");
        Spawn("WorldPrefab");
        Spawn("SpeedPrefab");
        Spawn("PlayerPrefab");
        Spawn("UIPrefab");
    }

    // A returning player's level in the menu: the tutorial seen, the game
    // scene built and its first frame (the start order) run.
    void StartInMenu() {
        store.SetString("OnboardingShown", "True");
        BuildGame();
        Frame();
    }

    // Finger input in window pixels (origin bottom-left).
    void Press(float x, float y) { Pointer::Inject(true, x, y); }
    void MoveTo(float x, float y) { Pointer::Inject(true, x, y); }
    void Release(float x, float y) { Pointer::Inject(false, x, y); }
    // A press and a release at (x, y), a frame each.
    void Tap(float x, float y) {
        Press(x, y);
        Frame();
        Release(x, y);
        Frame();
    }

    int HapticCount(HapticKind k) const { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }
};

}  // namespace up::test
