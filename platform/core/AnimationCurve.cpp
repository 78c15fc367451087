/*
 * Keeps keys sorted by time and computes values between them with cubic Hermite segments shaped by
 * the keys' tangents. The order is the rule everything rests on: SetKeys sorts, AddKey inserts in
 * place, and Evaluate and SmoothTangents take neighbours in the list as neighbours in time.
 * FromJson works on its own list and assigns the target only at the end, so a failed read leaves
 * the old curve as it was.
 */
#include "platform/core/AnimationCurve.h"

#include "platform/core/FloatText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace up {

namespace {

bool TimeLess(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so the curve shrinks to one key holding v0.
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    float slope = (v1 - v0) / (t1 - t0);
    // Equal slopes at both ends turn the cubic into a straight line: from (0, 0) to (2, 4) the
    // slope is 2 and the value at 1 is 2.
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({{t0, value, 0, 0}});
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({{t0, v0, 0, 0}});
    // Flat tangents at both ends give a slow start and stop: from (0, 0) to (1, 1) the value at
    // 0.25 is about 0.156.
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Stable, so keys with equal times keep the order they were given in; none is dropped here.
    std::stable_sort(keys_.begin(), keys_.end(), TimeLess);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key not earlier than the new one. An equal time replaces that key, otherwise
    // the new one goes in front of it and the indexes of later keys grow by one.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, TimeLess);
    if (it != keys_.end() && it->time == key.time)
        *it = key;
    else
        it = keys_.insert(it, key);
    return int(it - keys_.begin());
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    if (!(t > keys_.front().time)) return keys_.front().value;  // also catches NaN
    // Outside the keys the end values hold. These two tests also ensure that the search below
    // finds a key that has another before it, with a positive time between them.
    if (t >= keys_.back().time) return keys_.back().value;

    // First key strictly after t; the segment is [k0, k1] with k0.time <= t < k1.time.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    // An infinite tangent marks a step: the value stays at k0 until k1's time. In the formula
    // below it would turn the result into infinity or NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    float dt = k1.time - k0.time;
    float s = (t - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // At s = 0 only h00 is 1 and the rest are 0; at s = 1 only h01 is, so the curve passes through
    // both keys. Tangents are slopes per unit of time, hence the factor dt on their terms.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

void AnimationCurve::SmoothTangents(int index) {
    if (index < 0 || index >= int(keys_.size())) return;
    std::size_t i = std::size_t(index);
    // At either end the key stands in for its missing neighbour, giving a one-sided slope. For (0,
    // 0), (1, 5), (2, 4) the slopes are 5, 2 and -1; a lone key gets 0.
    const Keyframe& prev = keys_[i > 0 ? i - 1 : i];
    const Keyframe& next = keys_[i + 1 < keys_.size() ? i + 1 : i];
    float dt = next.time - prev.time;
    float slope = dt > 0 ? (next.value - prev.value) / dt : 0.0f;
    keys_[i].inTangent = slope;
    keys_[i].outTangent = slope;
}

void AnimationCurve::SmoothAllTangents() {
    // Slopes come from values only, so the order of updates does not matter.
    for (int i = 0; i < int(keys_.size()); ++i) SmoothTangents(i);
}

namespace {

struct ParsedKey {
    Keyframe key;
    bool smooth = false;  // no tangents given: derive them from the neighbours
};

bool ReadNumber(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d)) return false;
    out = float(d);
    // Tested again after narrowing, because a number such as 1e300 is finite as a double but too
    // large for a float.
    return std::isfinite(out);
}

bool ReadArrayKey(const nlohmann::json& j, ParsedKey& pk, std::string& error) {
    if (!j.is_array() || (j.size() != 2 && j.size() != 4)) {
        error = "expected [time, value] or [time, value, inTangent, outTangent]";
        return false;
    }
    // In the order of the JSON elements. The loop stops at the list's size, so a two-element key
    // leaves the tangents for later smoothing.
    float* fields[] = {&pk.key.time, &pk.key.value, &pk.key.inTangent, &pk.key.outTangent};
    for (std::size_t f = 0; f < j.size(); ++f) {
        if (!ReadNumber(j[f], *fields[f])) {
            error = "element " + std::to_string(f) + " is not a finite number";
            return false;
        }
    }
    pk.smooth = j.size() == 2;
    return true;
}

bool ReadObjectKey(const nlohmann::json& j, ParsedKey& pk, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object with \"time\" and \"value\"";
        return false;
    }
    struct Field {
        const char* name;
        float* target;
        bool seen;
    } fields[] = {{"time", &pk.key.time, false},
                  {"value", &pk.key.value, false},
                  {"in", &pk.key.inTangent, false},
                  {"out", &pk.key.outTangent, false}};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        float* field = nullptr;
        for (Field& f : fields) {
            if (name == f.name) {
                field = f.target;
                f.seen = true;
            }
        }
        if (!field) {
            error = "unknown field \"" + name + "\" (expected time, value, in, out)";
            return false;
        }
        if (!ReadNumber(it.value(), *field)) {
            error = "\"" + name + "\" is not a finite number";
            return false;
        }
    }
    // These indexes follow the order of the table above; change both together.
    bool hasTime = fields[0].seen, hasValue = fields[1].seen, hasIn = fields[2].seen, hasOut = fields[3].seen;
    if (!hasTime || !hasValue) {
        error = std::string("missing \"") + (hasTime ? "value" : "time") + "\"";
        return false;
    }
    // Smoothing sets both sides of a key, so a single given tangent could not be combined with a
    // derived one.
    if (hasIn != hasOut) {
        error = "give both \"in\" and \"out\" tangents or neither";
        return false;
    }
    pk.smooth = !hasIn;
    return true;
}

}  // namespace

bool FromJson(const nlohmann::json& j, AnimationCurve& out, std::string& error) {
    const nlohmann::json* list = &j;
    bool objectForm = false;
    // The outer form decides the form of the keys: a bare list holds array keys, {"keys": [...]}
    // holds object keys, and the two do not mix.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() != "keys") {
                error = "curve: unknown field \"" + it.key() + "\" (expected \"keys\")";
                return false;
            }
        }
        if (!j.contains("keys")) {
            error = "curve: missing \"keys\"";
            return false;
        }
        list = &j["keys"];
        objectForm = true;
    }
    if (!list->is_array()) {
        error = "curve: expected a list of keys or {\"keys\": [...]}";
        return false;
    }
    if (list->empty()) {
        error = "curve: no keys";
        return false;
    }

    std::vector<ParsedKey> parsed(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        std::string why;
        bool ok = objectForm ? ReadObjectKey((*list)[i], parsed[i], why) : ReadArrayKey((*list)[i], parsed[i], why);
        if (!ok) {
            // Sorting comes later, so this index is the key's position in the file.
            error = "curve key " + std::to_string(i) + ": " + why;
            return false;
        }
    }
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ParsedKey& a, const ParsedKey& b) { return a.key.time < b.key.time; });
    // After sorting, equal times are adjacent. They are compared as floats, so two different JSON
    // numbers that round to the same float also clash.
    for (std::size_t i = 1; i < parsed.size(); ++i) {
        if (parsed[i].key.time == parsed[i - 1].key.time) {
            error = "curve: two keys at time " + FloatToText(parsed[i].key.time);
            return false;
        }
    }

    std::vector<Keyframe> keys;
    keys.reserve(parsed.size());
    for (const ParsedKey& pk : parsed) keys.push_back(pk.key);
    AnimationCurve curve(std::move(keys));
    // Runs once all keys are in place, since each slope needs both neighbours. Sorted, distinct
    // times mean the curve kept the order of the parsed list, so index i names the same key in
    // both.
    for (std::size_t i = 0; i < parsed.size(); ++i)
        if (parsed[i].smooth) curve.SmoothTangents(int(i));
    out = std::move(curve);
    return true;
}

}  // namespace up
