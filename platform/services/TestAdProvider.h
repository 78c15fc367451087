// The desktop ad service: test ads in the manner of the big networks' test
// modes. Ads "load" after a delay, with a fill that is always, never or flaky
// (seeded, so a run repeats exactly); a shown ad is a full-screen overlay with
// a countdown and a close control that the renderer draws from Overlay().
//
// Rules:
//  - Interstitial: the close control is enabled once its countdown ends.
//  - Rewarded: the close control is always enabled; the result is success
//    only when the countdown had ended before the close.
//  - No ad loaded: a rewarded request fails once, with no start or stop; an
//    interstitial request does nothing.
//  - Availability events fire when rewarded availability changes: true when a
//    load fills, false when the loaded video starts showing. After every shown
//    ad the next one loads.
//  - Everything the game hears (started, stopped, availability, results)
//    comes from Update, in the frame after its cause. Order at a close:
//    stopped, then the result.
// Times are unscaled seconds: the game's time scale is 0 while an ad shows.
#pragma once

#include "platform/services/AdListeners.h"
#include "platform/services/AdService.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace up {

enum class AdFill { Always, Never, Flaky };

struct TestAdSettings {
    AdFill fill = AdFill::Always;      // default Always; Never: no load ever fills; Flaky: each load fills at random
    std::uint32_t seed = 1;            // default 1, start of the flaky fill sequence
    float loadSeconds = 2.0f;          // default 2, from a load request until it fills or fails
    float retrySeconds = 5.0f;         // default 5, wait after a failed load before the next one
    float interstitialSeconds = 3.0f;  // default 3, countdown before an interstitial can be closed
    float rewardedSeconds = 5.0f;      // default 5, watch time that earns the reward
    bool autoClose = false;            // default false; true: an ad closes itself when its countdown ends (unattended runs)
    // Sees each load's fill answer and returns the one that counts (record and
    // replay of a run); empty = the drawn answer.
    std::function<bool(bool drawn)> fillHook = {};
};

// A rectangle in normalised screen coordinates: 0..1, origin top-left, y down.
struct AdRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

// What the renderer draws while an ad shows.
struct TestAdOverlay {
    bool visible = false;
    std::string title = "Test ad";
    AdKind kind = AdKind::Interstitial;
    std::string placement;
    float secondsLeft = 0;                         // countdown, unscaled seconds; 0 once it has ended
    AdRect close = {0.84f, 0.03f, 0.12f, 0.07f};   // the close control, top-right corner
    bool closeEnabled = false;
};

class TestAdProvider : public AdService {
public:
    explicit TestAdProvider(TestAdSettings settings = {});

    void Initialize(const std::string& appKey) override;
    void ShowInterstitial(const std::string& placement) override;
    void ShowRewarded(const std::string& placement, std::function<void(bool success)> onResult) override;
    bool IsRewardedAvailable() const override { return rewarded_.ready; }
    AdListenerId AddListener(AdListener listener) override { return listeners_.Add(std::move(listener)); }
    void RemoveListener(AdListenerId id) override { listeners_.Remove(id); }
    bool ValidateIntegration() override;

    // Once a frame, with the frame's real time in seconds.
    void Update(float unscaledSeconds);
    // A press at (x, y), normalised as AdRect. Returns true while an ad shows:
    // the ad takes every press, and the game must not see it.
    bool PointerDown(float x, float y);

    const TestAdOverlay& Overlay() const { return overlay_; }
    bool IsShowing() const { return showing_.has_value(); }
    bool IsInterstitialReady() const override { return interstitial_.ready && !showing_; }

    // "always", "never", "flaky" (the --ads values).
    static std::optional<AdFill> ParseFill(std::string_view text);
    static std::string_view FillName(AdFill fill);
    // An app key is nine hexadecimal characters.
    static bool IsWellFormedKey(std::string_view key);
    // The key as it may appear in a log: its first characters only.
    static std::string MaskKey(std::string_view key);

private:
    struct Slot {
        bool ready = false;
        bool loading = false;
        float secondsToLoad = 0;  // until the running load fills or fails
    };
    struct Showing {
        AdKind kind = AdKind::Interstitial;
        std::string placement;
        std::function<void(bool)> onResult;
        float secondsLeft = 0;
        bool started = false;          // the start was reported
        bool closeRequested = false;
    };

    Slot& SlotFor(AdKind kind) { return kind == AdKind::Rewarded ? rewarded_ : interstitial_; }
    void StartLoad(Slot& slot, float seconds);
    void AdvanceLoad(Slot& slot, AdKind kind, float dt);
    bool DrawFill();
    bool DrawLiveFill();
    void Begin(AdKind kind, const std::string& placement, std::function<void(bool)> onResult);
    void AdvanceShowing(float dt);
    void Close();

    TestAdSettings settings_;
    std::uint32_t random_;
    bool initialised_ = false;
    bool keyWellFormed_ = false;
    std::string maskedKey_;
    std::string appKey_;
    Slot interstitial_;
    Slot rewarded_;
    std::optional<Showing> showing_;
    std::vector<std::function<void(bool)>> failedResults_;  // delivered as false at the next Update
    TestAdOverlay overlay_;
    AdListeners listeners_;
};

}  // namespace up
