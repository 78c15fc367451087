// AnimatorController: the state machine an Animator runs - named states (one
// clip, or a 1-D blend of clips over a float parameter), parameters, and
// transitions with conditions, exit times and crossfades. Content:
// "controller:Name" reads content/animations/<Name>.controller.json:
//
//   {
//     "parameters": [{"name": "Blend", "type": "Float", "default": 0},
//                    {"name": "Walk", "type": "Trigger"}, {"name": "Grounded", "type": "Bool"}],
//     "defaultState": "Standing",                      // default: the first state
//     "states": [
//       {"name": "Standing", "clip": "anim:HumanoidStanding"},
//       {"name": "Walk", "blend": "Blend", "speed": 1,
//        "motions": [{"clip": "anim:HumanoidStanding", "threshold": 0}, {"clip": "anim:HumanoidWalk", "threshold": 1}]},
//       {"name": "Empty"}                              // no motion: holds the rest pose
//     ],
//     "transitions": [
//       {"from": "Standing", "to": "Walk", "trigger": "Walk", "duration": 0.25},
//       {"from": "AnyState", "to": "Standing", "trigger": "Stand"},
//       {"from": "Jump", "to": "Standing", "exitTime": 1, "duration": 0.1},
//       {"from": "Walk", "to": "Standing", "conditions": [{"parameter": "Blend", "mode": "Less", "threshold": 0.05}]}
//     ]
//   }
//
// Transition fields: "trigger" (shorthand for an If condition on a trigger),
// "conditions" (all must hold; modes If / IfNot for bools and triggers,
// Greater / Less for floats), "exitTime" (normalized time of the source state
// before which the transition waits; below 1 on a looping state it is met in
// every pass once that fraction is reached), "duration" (crossfade, seconds),
// "offset" (normalized start time in the destination), "canTransitionToSelf"
// (AnyState transitions only; default false). A transition needs a condition
// or an exit time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/animation/AnimationClip.h"
#include "platform/core/Enum.h"

namespace up {

UPSHIFT_ENUM(AnimatorParameterType, Float, Bool, Trigger)
UPSHIFT_ENUM(AnimatorConditionMode, If, IfNot, Greater, Less)

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;    // Float
    bool defaultBool = false;  // Bool (triggers always start cleared)
};

struct BlendMotion {
    std::shared_ptr<AnimationClip> clip;
    float threshold = 0;  // parameter value at which this clip plays alone
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // single-clip state
    int blendParameter = -1;              // >= 0: a 1-D blend tree over `motions` (a Float parameter index)
    std::vector<BlendMotion> motions;     // sorted by threshold, thresholds distinct
    float speed = 1;                      // default 1, multiplies the animator's speed

    bool isBlendTree() const { return blendParameter >= 0; }
};

struct AnimatorCondition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;  // Greater / Less
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // state index, or kAnyState
    int to = 0;            // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;   // normalized time of the source state
    float duration = 0;   // crossfade, seconds of animator time
    float offset = 0;     // normalized start time in the destination
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    static constexpr const char* kAssetKind = "controller";
    static constexpr const char* kAnyStateName = "AnyState";
    // Reads content/animations/<name>.controller.json; its clips load through
    // AssetCache<AnimationClip>. Null with a one-line `error` on failure.
    static std::shared_ptr<AnimatorController> LoadAsset(const std::string& contentDir, const std::string& name,
                                                         std::string& error);
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& file,
                                                        std::string& error);

    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // checked in list order, AnyState ones first
    int defaultState = 0;

    int FindState(const std::string& stateName) const;       // -1 when absent
    int FindParameter(const std::string& paramName) const;   // -1 when absent
    // Checks a controller built in code as the loader checks files: indices
    // in range, blend trees sorted over Float parameters, condition modes that
    // fit their parameter types, no transition without condition or exit time.
    bool Validate(std::string& error) const;
};

}  // namespace up
