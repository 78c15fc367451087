/*
 * Simulates an ad network with timers instead of real ads. Initialize starts one load for each
 * kind of ad, and the Show methods only take a loaded ad or queue a refusal. Update then does the
 * rest: it delivers the refusals, starts, counts down and closes the showing ad, and advances the
 * loads. Listeners and results are therefore called from Update, not from inside a Show call.
 * Closing an ad starts the next load of its kind, which completes the cycle.
 */
#include "platform/services/TestAdProvider.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>

namespace up {

// The seed fixes the sequence of flaky fills, so a run can be repeated.
TestAdProvider::TestAdProvider(TestAdSettings settings) : settings_(settings), random_(settings.seed) {}

std::optional<AdFill> TestAdProvider::ParseFill(std::string_view text) {
    if (text == "always") return AdFill::Always;
    if (text == "never") return AdFill::Never;
    if (text == "flaky") return AdFill::Flaky;
    return std::nullopt;
}

std::string_view TestAdProvider::FillName(AdFill fill) {
    switch (fill) {
        case AdFill::Always: return "always";
        case AdFill::Never: return "never";
        case AdFill::Flaky: return "flaky";
    }
    return "unknown";
}

bool TestAdProvider::IsWellFormedKey(std::string_view key) {
    // The cast matters: isxdigit is undefined for negative char values.
    return key.size() == 9 &&
           std::all_of(key.begin(), key.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::string TestAdProvider::MaskKey(std::string_view key) {
    if (key.empty()) return "(none)";
    // Never more than a third of the key shows, and never more than three characters.
    size_t shown = std::min<size_t>(3, key.size() / 3);
    // A nine-character key gives three characters and six stars, a two-character key just two
    // stars. The stars stop at 16, so the length of a long key does not show.
    return std::string(key.substr(0, shown)) + std::string(std::min<size_t>(key.size() - shown, 16), '*');
}

void TestAdProvider::Initialize(const std::string& appKey) {
    if (initialised_) {
        // A game restarted in the same process (a content reload) starts its ads again with the same key.
        if (appKey != appKey_)
            Log::ErrorOnce("ads-init-twice", "ads: initialised a second time with another key; the second call is ignored");
        return;
    }
    initialised_ = true;
    appKey_ = appKey;
    keyWellFormed_ = IsWellFormedKey(appKey);
    maskedKey_ = MaskKey(appKey);
    if (appKey.empty())
        Log::ErrorOnce("ads-key-missing", "ads: no application key is set; test ads run without one");
    else if (!keyWellFormed_)
        Log::ErrorOnce("ads-key-malformed:" + maskedKey_, "ads: application key " + maskedKey_ +
                                                " is not nine hexadecimal characters; test ads run anyway");
    Log::Info("ads: test ads initialised (key " + maskedKey_ + ", fill " + std::string(FillName(settings_.fill)) + ")");
    // Neither ad is ready before a later Update, even with a load time of 0, because only
    // AdvanceLoad sets ready.
    StartLoad(interstitial_, settings_.loadSeconds);
    StartLoad(rewarded_, settings_.loadSeconds);
}

void TestAdProvider::ShowInterstitial(const std::string& placement) {
    if (!initialised_) {
        Log::ErrorOnce("ads-not-initialised", "ads: an ad was requested before the service was initialised");
        return;
    }
    if (showing_) {
        Log::Info("ads: interstitial " + placement + " skipped, an ad is already showing");
        return;
    }
    if (!interstitial_.ready) {
        Log::Info("ads: no interstitial ready for " + placement);
        return;
    }
    Begin(AdKind::Interstitial, placement, {});
}

void TestAdProvider::ShowRewarded(const std::string& placement, std::function<void(bool success)> onResult) {
    // The first reason that applies wins. Each refusal still owes the caller a result of false.
    const char* refusal = nullptr;
    if (!initialised_) refusal = "the service is not initialised";
    else if (showing_) refusal = "an ad is already showing";
    else if (!rewarded_.ready) refusal = "no video is ready";
    if (refusal) {
        if (!initialised_) Log::ErrorOnce("ads-not-initialised", "ads: an ad was requested before the service was initialised");
        Log::Info("ads: rewarded " + placement + " failed: " + refusal);
        // Queued for the next Update, since a result must not arrive inside the call that asked
        // for it.
        if (onResult) failedResults_.push_back(std::move(onResult));
        return;
    }
    Begin(AdKind::Rewarded, placement, std::move(onResult));
}

bool TestAdProvider::ValidateIntegration() {
    bool ok = initialised_ && keyWellFormed_;
    Log::Info(std::string("ads: integration check: test provider, ") + (initialised_ ? "initialised" : "not initialised") +
              ", key " + (initialised_ ? maskedKey_ : std::string("(not given)")) +
              (keyWellFormed_ ? " well formed" : " missing or malformed") + ", fill " +
              std::string(FillName(settings_.fill)) + (ok ? ": ok" : ": incomplete"));
    return ok;
}

void TestAdProvider::Update(float unscaledSeconds) {
    // A negative step would lengthen the countdowns.
    float dt = std::max(unscaledSeconds, 0.0f);
    std::vector<std::function<void(bool)>> failed;
    // A callback may ask for another video and be refused again. The swap puts that refusal in the
    // emptied member for the next Update, rather than growing the vector being walked.
    failed.swap(failedResults_);
    for (auto& onResult : failed) onResult(false);
    // Runs before the loads, so a load started by a close already uses this frame's time: 2 s with
    // a step of 0.5 s leaves 1.5 s.
    AdvanceShowing(dt);
    AdvanceLoad(interstitial_, AdKind::Interstitial, dt);
    AdvanceLoad(rewarded_, AdKind::Rewarded, dt);
}

// Returns true whenever an ad is up, even before its overlay appears or when the press misses the
// close button, so the caller can keep the press from the game. The close itself waits for the
// next Update.
bool TestAdProvider::PointerDown(float x, float y) {
    if (!showing_) return false;
    if (showing_->started && overlay_.closeEnabled && overlay_.close.Contains(x, y)) showing_->closeRequested = true;
    return true;
}

void TestAdProvider::StartLoad(Slot& slot, float seconds) {
    slot.ready = false;
    slot.loading = true;
    slot.secondsToLoad = seconds;
}

void TestAdProvider::AdvanceLoad(Slot& slot, AdKind kind, float dt) {
    if (!slot.loading) return;
    slot.secondsToLoad -= dt;
    if (slot.secondsToLoad > 0) return;
    if (!DrawFill()) {
        // loading stays true, so the slot keeps trying at this interval until a draw fills.
        slot.secondsToLoad = settings_.retrySeconds;
        return;
    }
    slot.loading = false;
    slot.ready = true;
    // Sent after ready is set, so a listener that asks for a video right away is not refused for
    // lack of one.
    if (kind == AdKind::Rewarded) listeners_.AvailabilityChanged(true);
}

bool TestAdProvider::DrawFill() {
    // Drawn even when a hook has the final say, so the random sequence advances the same with or
    // without it.
    bool drawn = DrawLiveFill();
    return settings_.fillHook ? settings_.fillHook(drawn) : drawn;
}

bool TestAdProvider::DrawLiveFill() {
    switch (settings_.fill) {
        case AdFill::Always: return true;
        case AdFill::Never: return false;
        case AdFill::Flaky:
            // Numerical Recipes LCG; the top bit decides, the low bits are too regular.
            random_ = random_ * 1664525u + 1013904223u;
            // A clear top bit means a fill. From seed 0 the first value is 1013904223, below 2^31,
            // so the first draw fills.
            return (random_ >> 31) == 0;
    }
    return false;
}

// Only reserves the ad; the overlay and the start event come with the next AdvanceShowing. The
// slot stays empty until Close starts its next load.
void TestAdProvider::Begin(AdKind kind, const std::string& placement, std::function<void(bool)> onResult) {
    SlotFor(kind).ready = false;  // the loaded ad is used up
    Showing s;
    s.kind = kind;
    s.placement = placement;
    s.onResult = std::move(onResult);
    s.secondsLeft = kind == AdKind::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    showing_ = std::move(s);
}

void TestAdProvider::AdvanceShowing(float dt) {
    if (!showing_) return;
    Showing& s = *showing_;
    if (!s.started) {
        s.started = true;
        overlay_.visible = true;
        overlay_.kind = s.kind;
        overlay_.placement = s.placement;
        overlay_.secondsLeft = s.secondsLeft;
        // A rewarded video can be closed from the start, at the cost of its reward; an
        // interstitial must run out first.
        overlay_.closeEnabled = s.kind == AdKind::Rewarded || s.secondsLeft <= 0;
        AdKind kind = s.kind;
        Log::Info("ads: showing test " + std::string(kind == AdKind::Rewarded ? "rewarded video " : "interstitial ") +
                  s.placement);
        listeners_.Started({kind, s.placement});
        if (kind == AdKind::Rewarded) listeners_.AvailabilityChanged(false);
        // The starting frame's time is not counted, so the ad gets its full length.
        return;
    }
    // A press is judged by what the overlay showed when it came, before this frame's time passes.
    if (s.closeRequested) {
        // With 0.01 s left, a press still counts as early even if this frame lasts longer.
        Close();
        return;
    }
    s.secondsLeft = std::max(0.0f, s.secondsLeft - dt);
    overlay_.secondsLeft = s.secondsLeft;
    if (s.secondsLeft <= 0) overlay_.closeEnabled = true;
    // Without autoClose the ad stays up at zero until the close button is pressed.
    if (s.secondsLeft <= 0 && settings_.autoClose) Close();
}

// Needs a showing ad. The state is moved out and cleared before any callback runs, so a listener
// or result handler can request the next ad without being told one is already showing. Listeners
// hear of the stop before the result is delivered.
void TestAdProvider::Close() {
    Showing s = std::move(*showing_);
    showing_.reset();
    overlay_.visible = false;
    overlay_.closeEnabled = false;
    // Exact, because the countdown is clamped at zero.
    bool success = s.kind == AdKind::Rewarded && s.secondsLeft <= 0;
    StartLoad(SlotFor(s.kind), settings_.loadSeconds);
    Log::Info("ads: test ad " + s.placement + " closed" +
              (s.kind == AdKind::Rewarded ? (success ? ", reward granted" : " early, no reward") : ""));
    listeners_.Stopped({s.kind, s.placement});
    if (s.onResult) s.onResult(success);
}

}  // namespace up
