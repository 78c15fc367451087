/*
 * Turns clip JSON into a checked AnimationClip and evaluates its rotation keys. LoadAsset reads
 * the file and passes the parsed JSON to FromJson, which reads the bindings, then the events, then
 * settles the length, because the default length depends on both. Broken rules are thrown as
 * reader errors from any depth; the two entry points catch them and return null with the text in
 * error. EvaluateRotation relies on the key order set up during reading.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/animation/AnimJsonReader.h"
#include "platform/core/FloatText.h"

namespace up {

using Json = nlohmann::json;

namespace {

struct PropertyName {
    const char* text;
    AnimProperty property;
};

// Two spellings lead to each Euler axis, so "localRotation.x" and "localEulerAngles.x" on one path
// count as the same property in the duplicate check. Plain "localRotation" is the separate, keyed
// form.
const PropertyName kProperties[] = {
    {"localPosition.x", AnimProperty::PositionX},    {"localPosition.y", AnimProperty::PositionY},
    {"localPosition.z", AnimProperty::PositionZ},    {"localEulerAngles.x", AnimProperty::EulerX},
    {"localEulerAngles.y", AnimProperty::EulerY},    {"localEulerAngles.z", AnimProperty::EulerZ},
    {"localRotation.x", AnimProperty::EulerX},       {"localRotation.y", AnimProperty::EulerY},
    {"localRotation.z", AnimProperty::EulerZ},       {"localRotation", AnimProperty::Rotation},
    {"localScale.x", AnimProperty::ScaleX},          {"localScale.y", AnimProperty::ScaleY},
    {"localScale.z", AnimProperty::ScaleZ},          {"alpha", AnimProperty::Alpha},
};

bool IsEuler(AnimProperty p) { return p == AnimProperty::EulerX || p == AnimProperty::EulerY || p == AnimProperty::EulerZ; }

// Expects the caller to hold the "keys" scope, so errors read like "curves[0].keys[2].time:
// missing". The result has at least one key, in ascending order with distinct times.
std::vector<RotationKey> ReadRotationKeys(const Json& list, AnimJsonReader& r) {
    if (list.empty()) r.Fail("expected at least one key");
    std::vector<RotationKey> keys;
    r.ForEachObject(list, {"time", "euler", "quaternion"}, [&](const Json& k) {
        RotationKey key;
        key.time = r.RequiredFloat(k, "time");
        bool hasEuler = k.contains("euler"), hasQuat = k.contains("quaternion");
        // Equal flags mean that both forms are given or neither is.
        if (hasEuler == hasQuat) r.Fail("expected either \"euler\" (degrees) or \"quaternion\" ([x, y, z, w])");
        if (hasEuler) {
            auto e = r.Numbers(k, "euler", 3);
            key.value = EulerDegrees(Vector3(e[0], e[1], e[2]));
        } else {
            auto q = r.Numbers(k, "quaternion", 4);
            // The file lists x, y, z, w but the constructor takes w first: [0, 0.17, 0, 0.98]
            // becomes Quaternion(0.98, 0, 0.17, 0).
            Quaternion v(q[3], q[0], q[1], q[2]);
            float len = glm::length(v);
            // Tested before the division below; the negated form also refuses a NaN length.
            if (!(len > 1e-6f)) {
                AnimJsonReader::Scope qs(r, "quaternion");
                r.Fail("a rotation needs a non-zero quaternion");
            }
            key.value = v / len;
        }
        // Compared with all keys read so far, because the list is not sorted yet and equal times
        // need not be neighbours.
        for (auto& other : keys)
            if (other.time == key.time) r.Fail("two keys at the same time");
        keys.push_back(key);
    });
    // The file may list keys in any order, while EvaluateRotation takes the ends from front and
    // back and searches by time.
    std::stable_sort(keys.begin(), keys.end(), [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; });
    return keys;
}

// The property decides which field holds the data: "keys" for Rotation, "curve" for everything
// else. Giving the other field is an error, not ignored.
AnimationBinding ReadBinding(const Json& j, AnimJsonReader& r) {
    r.ExpectObject(j, {"path", "property", "curve", "keys"});
    AnimationBinding b;
    b.path = r.String(j, "path", "");
    std::string prop = r.RequiredString(j, "property");
    bool found = false;
    for (auto& p : kProperties)
        if (prop == p.text) { b.property = p.property; found = true; }
    if (!found) {
        AnimJsonReader::Scope s(r, "property");
        r.Fail("unknown property '" + prop +
               "' (expected localPosition.x/y/z, localEulerAngles.x/y/z, localRotation, localScale.x/y/z or alpha)");
    }
    if (b.property == AnimProperty::Rotation) {
        if (j.contains("curve")) r.Fail("localRotation takes \"keys\" with euler or quaternion values, not a \"curve\"");
        // ExpectArray returns an empty list for an absent key, which would be reported as having
        // no keys instead of as missing.
        if (!j.contains("keys")) r.Fail("keys: missing");
        const Json& keys = r.ExpectArray(j, "keys");
        // ExpectArray closed its own scope on return, so the field is opened again for errors
        // inside the list.
        AnimJsonReader::Scope ks(r, "keys");
        b.rotations = ReadRotationKeys(keys, r);
    } else {
        if (j.contains("keys")) r.Fail("\"keys\" is for localRotation; a scalar property takes a \"curve\"");
        // Opened before the checks so that both a missing curve and the curve parser's own message
        // name the field.
        AnimJsonReader::Scope s(r, "curve");
        if (!j.contains("curve")) r.Fail("missing");
        std::string err;
        if (!FromJson(j["curve"], b.curve, err)) r.Fail(err);
    }
    return b;
}

float LastTime(const AnimationBinding& b) {
    if (b.property == AnimProperty::Rotation) return b.rotations.empty() ? 0.0f : b.rotations.back().time;
    return b.curve.Keys().empty() ? 0.0f : b.curve.Keys().back().time;
}

}  // namespace

Quaternion AnimationBinding::EvaluateRotation(float t) const {
    if (rotations.empty()) return Quaternion(1, 0, 0, 0);
    // Covers times at or before the first key, and NaN too, because the comparison is negated.
    if (!(t > rotations.front().time)) return rotations.front().value;
    if (t >= rotations.back().time) return rotations.back().value;
    // Finds the first key strictly after t. The early returns ensure that it exists and has a
    // predecessor, so next - 1 is valid and the divisor is above zero. With keys at 0, 0.5 and 2
    // and t = 0.8, k0 is at 0.5, k1 is at 2 and s = 0.3 / 1.5 = 0.2.
    auto next = std::upper_bound(rotations.begin(), rotations.end(), t,
                                 [](float x, const RotationKey& k) { return x < k.time; });
    const RotationKey& k1 = *next;
    const RotationKey& k0 = *(next - 1);
    float s = (t - k0.time) / (k1.time - k0.time);
    return glm::slerp(k0.value, k1.value, s);  // takes the shorter way round
}

void AnimationClip::SortEvents() {
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& j, const std::string& file, std::string& error) {
    AnimJsonReader r(file);
    try {
        r.ExpectObject(j, {"length", "loop", "curves", "events"});
        auto clip = std::make_shared<AnimationClip>();
        // "animations/Walk.json" gives "Walk"; LoadAsset replaces this with the name it was asked
        // for.
        clip->name = std::filesystem::path(file).stem().string();
        clip->loop = r.Bool(j, "loop", false);

        const Json& curves = r.ExpectArray(j, "curves");
        {
            AnimJsonReader::Scope cs(r, "curves");
            for (size_t i = 0; i < curves.size(); ++i) {
                AnimJsonReader::Scope s(r, i);
                AnimationBinding b = ReadBinding(curves[i], r);
                for (auto& other : clip->bindings) {
                    if (other.path != b.path) continue;
                    if (other.property == b.property) r.Fail("a second curve for '" + b.path + "' " + ToString(b.property));
                    // Both forms set the same local rotation. Either may come first in the file,
                    // so the pair is tested both ways round.
                    if ((other.property == AnimProperty::Rotation && IsEuler(b.property)) ||
                        (b.property == AnimProperty::Rotation && IsEuler(other.property)))
                        r.Fail("'" + b.path + "' has both euler curves and rotation keys; use one form");
                }
                clip->bindings.push_back(std::move(b));
            }
        }

        const Json& events = r.ExpectArray(j, "events");
        {
            AnimJsonReader::Scope es(r, "events");
            r.ForEachObject(events, {"time", "function", "string"}, [&](const Json& e) {
                AnimationEvent ev;
                ev.time = r.RequiredFloat(e, "time");
                ev.function = r.RequiredString(e, "function");
                if (ev.function.empty()) {
                    AnimJsonReader::Scope f(r, "function");
                    r.Fail("expected a method name");
                }
                // Presence sets the flag, not the text, so "string": "" still selects the
                // one-argument form.
                if (e.contains("string")) {
                    ev.stringParameter = r.RequiredString(e, "string");
                    ev.hasStringParameter = true;
                }
                clip->events.push_back(std::move(ev));
            });
        }

        // Curves ending at 1 and an event at 1.2 give a default length of 1.2. Starting from 0
        // means that a clip with no key or event after time 0 gets 0, which the check below
        // refuses.
        float latest = 0;
        for (auto& b : clip->bindings) latest = std::max(latest, LastTime(b));
        for (auto& e : clip->events) latest = std::max(latest, e.time);
        clip->length = r.Float(j, "length", latest);
        {
            AnimJsonReader::Scope ls(r, "length");
            // Infinity is above 0, so it needs the second test.
            if (!(clip->length > 0) || !std::isfinite(clip->length))
                r.Fail(j.contains("length") ? "expected a length above 0 seconds"
                                            : "missing (every key is at time 0, so the length must be given)");
        }
        // Runs before the sort so that the index in the error matches the event's place in the
        // file. A defaulted length already reaches the latest event, so only a negative time can
        // fail then; a given length can also be too short. Curve keys past the length are
        // accepted.
        for (size_t i = 0; i < clip->events.size(); ++i)
            if (clip->events[i].time < 0 || clip->events[i].time > clip->length) {
                AnimJsonReader::Scope es(r, "events");
                AnimJsonReader::Scope s(r, i);
                AnimJsonReader::Scope t(r, "time");
                r.Fail("outside the clip (0.." + FloatToText(clip->length) + " s)");
            }
        clip->SortEvents();
        return clip;
    } catch (const AnimJsonReader::Error& e) {
        error = e.what();
        return nullptr;
    }
}

// The content directory goes into the path that is opened, while error lines show only the part
// below it. Checking for the file first lets a wrong asset name be reported as such, not as a read
// failure.
std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const std::string& contentDir, const std::string& name,
                                                        std::string& error) {
    std::string shown = "animations/" + name + ".json";
    std::string path = contentDir + "/" + shown;
    if (!std::filesystem::exists(path)) {
        error = "no animation clip '" + name + "' (" + shown + ")";
        return nullptr;
    }
    // Needed for ReadFile, which throws; FromJson catches reader errors itself and returns null.
    try {
        Json j = AnimJsonReader::ReadFile(path, shown);
        auto clip = FromJson(j, shown, error);
        // Restores the full requested name, since the stem drops any folder part: "ui/Open" would
        // be left as "Open".
        if (clip) clip->name = name;
        return clip;
    } catch (const AnimJsonReader::Error& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace up
