// AnimationClip: curves over the local pose of an object and its descendants
// (position, rotation, scale) and over an interface alpha, plus events that
// call a named method at a clip time. Content: "anim:Name" reads
// content/animations/<Name>.json:
//
//   {
//     "length": 1.0,               // seconds; default: the latest key or event time
//     "loop": true,                // default false
//     "curves": [
//       {"path": "Hip/LegL", "property": "localEulerAngles.x", "curve": [[0, 30], [0.5, -30], [1, 30]]},
//       {"path": "",  "property": "localPosition.y", "curve": {"keys": [{"time": 0, "value": 0, "in": 0, "out": 2}]}},
//       {"path": "Head", "property": "localRotation",     // slerped between keys
//        "keys": [{"time": 0, "euler": [0, -20, 0]}, {"time": 1, "quaternion": [0, 0.17, 0, 0.98]}]},
//       {"path": "Panel", "property": "alpha", "curve": [[0, 0], [0.2, 1]]}
//     ],
//     "events": [{"time": 0.5, "function": "LandJump"}, {"time": 1, "function": "Say", "string": "hi"}]
//   }
//
// "path" is relative to the animated object ("" = the object itself). Curves
// use the AnimationCurve forms; "property" is one of localPosition.x/y/z,
// localEulerAngles.x/y/z (degrees; "localRotation.x/y/z" is the same),
// localScale.x/y/z, localRotation (quaternion keys, [x, y, z, w]) or alpha.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Enum.h"
#include "platform/core/Types.h"

namespace up {

// One animated scalar (or, for Rotation, the whole local rotation).
UPSHIFT_ENUM(AnimProperty, PositionX, PositionY, PositionZ, EulerX, EulerY, EulerZ, Rotation, ScaleX, ScaleY,
             ScaleZ, Alpha)

struct RotationKey {
    float time = 0;  // seconds
    Quaternion value{1, 0, 0, 0};
};

struct AnimationBinding {
    std::string path;  // relative child path, "" = the animated object
    AnimProperty property = AnimProperty::PositionX;
    AnimationCurve curve;                // every property but Rotation
    std::vector<RotationKey> rotations;  // Rotation only; sorted by time

    // Scalar value at clip time t (seconds).
    float Evaluate(float t) const { return curve.Evaluate(t); }
    // Rotation at clip time t: slerp between the neighbouring keys, held at the ends.
    Quaternion EvaluateRotation(float t) const;
};

// A method call at a clip time. The method is looked up by name on every
// component of the animated object (reflected with Reflector::Method).
struct AnimationEvent {
    float time = 0;          // seconds, 0..length
    std::string function;    // method name
    std::string stringParameter;
    bool hasStringParameter = false;  // calls the one-argument form when set
};

class AnimationClip {
public:
    static constexpr const char* kAssetKind = "anim";
    // Reads content/animations/<name>.json; null with a one-line `error`
    // naming the file and the field on failure.
    static std::shared_ptr<AnimationClip> LoadAsset(const std::string& contentDir, const std::string& name,
                                                    std::string& error);
    // Builds a clip from parsed JSON; `file` is shown in error lines.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, const std::string& file,
                                                   std::string& error);

    std::string name;
    float length = 1;   // seconds, > 0
    bool loop = false;  // wraps at `length` instead of holding the last pose
    std::vector<AnimationBinding> bindings;
    std::vector<AnimationEvent> events;  // sorted by time (SortEvents)

    // Sorts events by time, keeping the order of equal times.
    void SortEvents();
};

}  // namespace up
