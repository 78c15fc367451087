// A float curve over time made of keyframes joined by cubic Hermite segments,
// held at the first key's value before it and the last key's value after it.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace up {

// Tangents are slopes in value units per time unit. An infinite tangent on
// either side of a segment makes it a step: the segment holds the left key's value.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time (equal times keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1); one key when t0 == t1.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at `value` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    // S-shaped ease from (t0, v0) to (t1, v1) with flat ends; one key when t0 == t1.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    // Value at time t; 0 for a curve with no keys.
    float Evaluate(float t) const;

    const std::vector<Keyframe>& Keys() const { return keys_; }
    int KeyCount() const { return int(keys_.size()); }
    // Inserts a key in time order and returns its index; an existing key at the
    // same time is replaced.
    int AddKey(const Keyframe& key);
    void SetKeys(std::vector<Keyframe> keys);

    // Sets both tangents of key `index` to the slope between its neighbours
    // (Catmull-Rom); an end key takes the slope toward its one neighbour, so a
    // curve of two keys becomes a straight line.
    void SmoothTangents(int index);
    void SmoothAllTangents();

private:
    std::vector<Keyframe> keys_;  // sorted by time
};

// Reads a curve written by a designer. Accepted forms:
//   [[t, v], [t, v, in, out], ...]                      pairs and quadruples may mix
//   {"keys": [{"time": t, "value": v, "in": a, "out": b}, ...]}   "in"/"out" optional
// A key given without tangents gets smooth ones (SmoothTangents) from its
// neighbours' values. Keys may come in any order; two keys at the same time,
// non-numbers, an empty list or unknown fields are errors. On error `out` is
// left unchanged and `error` says what is wrong (without naming the file).
bool FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error);

}  // namespace up
