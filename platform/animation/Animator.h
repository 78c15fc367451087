// Animator: plays an AnimatorController on its object. Every frame (through
// AnimationSystem::Update) it advances the current state by the frame's
// scaled time x `speed`, takes the transitions whose conditions hold, writes
// the blended pose to the bound transforms and interface alphas, and fires the
// clip events it passed. Content: {"type": "Animator", "controller": "controller:Rider", "speed": 1}.
//
// Events: each event fires once per pass of its time, in time order, also
// when one frame crosses it several times (a short looping clip) or jumps
// the loop point; a state's start time counts as passed on its first frame.
// During a blend or crossfade every clip with weight above 0 fires its own.
//
// Pose rules: every channel that any clip of the controller animates is
// written every frame; a channel the playing clips leave alone gets its rest
// value (the value it had when the animator first bound). Channels no clip
// animates are never touched. Disabled, or on an inactive object, the
// animator neither advances, poses nor fires; when enabled again it restarts
// in its default state with default parameters (unless keepStateOnDisable).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AlphaTarget.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace up {

template <class T> class Reflector;

class Animator : public Component {
public:
    Animator();
    ~Animator() override;
    static void Reflect(Reflector<Animator>& r);

    std::shared_ptr<AnimatorController> controller;  // null: the animator does nothing
    float speed = 1;                  // default 1, playback speed; 0 freezes, below 0 counts as 0
    bool keepStateOnDisable = false;  // default false: re-enabling restarts in the default state
    bool unscaledTime = false;        // default false: stands still while Time::timeScale is 0

    // Jumps to a state (no crossfade) at a normalized time; restarts a state
    // that is already playing. Unknown names are logged once and ignored.
    void Play(const std::string& stateName);
    void Play(const std::string& stateName, float normalizedTime);
    // Fades from the current pose into a state over `seconds`.
    void CrossFade(const std::string& stateName, float seconds);

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name);  // 0 for an unknown name
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name);    // also reads a trigger's state

    // The state playing (during a crossfade: the one faded into); before the
    // first frame, the default state.
    bool IsInState(const std::string& stateName);
    const std::string& currentStateName();     // "" without a controller
    bool IsInTransition() const { return fading_; }
    // Normalized time of the current state, counting passes: 2.25 is a
    // quarter into the third pass of a looping state.
    float normalizedTime();

    // Resolves the clip paths again (after the hierarchy under the animator
    // changed) and takes the present pose as the new rest pose.
    void Rebind();

    void OnEnable() override;

    // A clip event due this frame, fired by AnimationSystem after all posing.
    struct DueEvent {
        Ref<Animator> animator;
        std::shared_ptr<AnimationClip> clip;  // keeps `event` alive
        const AnimationEvent* event = nullptr;
    };
    // One frame's work: advance by `seconds` of animator time (before
    // `speed`), take transitions, pose, and append the passed events to `due`.
    void Step(float seconds, std::vector<DueEvent>& due);
    // Calls the event's method on every component of this object that has it.
    void SendEvent(const AnimationEvent& e, const AnimationClip& clip);

    uint64_t creationIndex() const { return creationIndex_; }

private:
    struct Playback {
        int state = -1;
        double time = 0;    // normalized, counting passes
        bool fresh = true;  // not yet advanced: events at `time` itself are still due
    };
    struct Pose {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        float alpha = 1;
    };
    // One animated object: its transform, optional alpha hook, the channels
    // the controller animates on it (bit per AnimProperty) and its rest pose.
    struct Target {
        Ref<Transform> transform;
        Ref<Component> alphaComponent;
        const AlphaTarget::Hook* alphaHook = nullptr;
        uint32_t mask = 0;
        Pose rest;
        Vector3 restEuler{0};
    };
    struct BoundClip {
        std::shared_ptr<AnimationClip> clip;
        std::vector<int> targets;  // per binding of the clip; -1 = path not found
    };
    // A clip sampled this frame with its share of the final pose.
    struct WeightedClip {
        int boundClip = -1;   // index into clips_; -1 = the snapshot pose
        double stateTime = 0;  // normalized time of its state
        float weight = 0;
    };

    bool EnsureBound();
    void Bind();
    void ResetToDefault();
    int BoundClipIndex(const std::shared_ptr<AnimationClip>& clip);
    int ParameterIndex(const std::string& name, AnimatorParameterType type, const char* use) const;
    void StartState(int state, double normalizedTime);
    void StartTransition(const AnimatorTransition& t);

    // Blend-tree weights of a state (per motion) at the current parameter values.
    void MotionWeights(const AnimatorState& s, std::vector<float>& out) const;
    double StateLength(const AnimatorState& s);  // seconds per normalized unit (fills weights_)
    bool StateLoops(const AnimatorState& s) const;
    void AdvanceState(Playback& p, float seconds, float weight, std::vector<DueEvent>& due);
    void CollectEvents(int boundClip, double from, double to, bool includeFrom, std::vector<DueEvent>& due);
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, double before, double after) const;
    void TakeTransitions(double before, double after);

    void AddStateClips(const Playback& p, float weight);
    void SampleClip(const BoundClip& bc, double stateTime, bool loops);
    void ApplyPose();

    uint64_t creationIndex_ = 0;
    std::shared_ptr<AnimatorController> bound_;  // the controller the tables below were built for
    bool hasRun_ = false;                        // stepped at least once since the last reset
    std::vector<Target> targets_;
    std::vector<BoundClip> clips_;
    std::vector<std::vector<int>> stateClips_;   // per state, per motion (or the one clip): index into clips_, -1 none
    std::vector<float> floats_;                  // per parameter (Float)
    std::vector<char> flags_;                    // per parameter (Bool, Trigger)
    Playback current_, previous_;
    bool fading_ = false;
    bool fadeFromSnapshot_ = false;
    float fadeElapsed_ = 0, fadeDuration_ = 0;   // seconds of animator time

    // Per-frame scratch, kept to avoid allocations.
    std::vector<WeightedClip> mix_;
    std::vector<Pose> sample_, blended_, lastPose_, snapshot_;
    std::vector<Vector3> sampleEuler_;
    std::vector<char> eulerTouched_;
    std::vector<float> weights_;
};

}  // namespace up
