/*
 * Builds an AnimatorController from JSON and checks it. LoadAsset finds and reads the file and
 * FromJson parses it, section by section: parameters, states, default state, transitions. That
 * order is needed because later sections name entries of earlier ones, and the names are turned
 * into list indices on the spot. A problem found by a reader leaves as AnimJsonReader::Error,
 * which both loaders turn into a null result with a message. Validate applies the structural
 * rules, to loaded controllers and to ones built in code alike.
 */
#include "platform/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/animation/AnimJsonReader.h"
#include "platform/content/InstantiateContext.h"

namespace up {

using Json = nlohmann::json;

namespace {

// Resolves a "clip" reference to a cached clip. The prefix must stand at the very start of the
// string; what follows it is the asset name, so "anim:HumanoidWalk" with the kind "anim" asks the
// cache for "HumanoidWalk". A clip that cannot be loaded fails the whole controller.
std::shared_ptr<AnimationClip> ReadClip(const Json& j, AnimJsonReader& r) {
    std::string s = r.RequiredString(j, "clip");
    AnimJsonReader::Scope scope(r, "clip");
    std::string kind = std::string(AnimationClip::kAssetKind) + ":";
    if (s.rfind(kind, 0) != 0) r.Fail("expected \"" + kind + "Name\", got \"" + s + "\"");
    std::string err;
    auto clip = AssetCache<AnimationClip>::Get(s.substr(kind.size()), err);
    if (!clip) r.Fail(err);
    return clip;
}

// Turns a parameter name into its index in c.parameters, so the parameters must already be read.
// The type is not looked at here: Validate later rejects a parameter that does not fit its use.
int ReadParameter(const Json& j, const char* key, const AnimatorController& c, AnimJsonReader& r) {
    std::string name = r.RequiredString(j, key);
    int index = c.FindParameter(name);
    if (index < 0) {
        AnimJsonReader::Scope s(r, key);
        r.Fail("no parameter '" + name + "' (declare it in \"parameters\")");
    }
    return index;
}

int ReadStateName(const Json& j, const char* key, bool allowAny, const AnimatorController& c, AnimJsonReader& r) {
    std::string name = r.RequiredString(j, key);
    // Tested before the lookup because kAnyState is -1, the same value FindState returns for an
    // unknown name. Only a transition's "from" allows it.
    if (allowAny && name == AnimatorController::kAnyStateName) return AnimatorTransition::kAnyState;
    int index = c.FindState(name);
    if (index < 0) {
        AnimJsonReader::Scope s(r, key);
        r.Fail("no state '" + name + "'");
    }
    return index;
}

void ReadParameters(const Json& j, AnimatorController& c, AnimJsonReader& r) {
    const Json& list = r.ExpectArray(j, "parameters");
    AnimJsonReader::Scope ps(r, "parameters");
    r.ForEachObject(list, {"name", "type", "default"}, [&](const Json& pj) {
        AnimatorParameter p;
        p.name = r.RequiredString(pj, "name");
        std::string type = r.RequiredString(pj, "type");
        if (!ParseEnum(type, p.type)) {
            AnimJsonReader::Scope ts(r, "type");
            r.Fail("expected Float, Bool or Trigger");
        }
        // Without "default" the parameter keeps the struct's values, 0 and false.
        if (pj.contains("default")) {
            AnimJsonReader::Scope ds(r, "default");
            if (p.type == AnimatorParameterType::Float) {
                if (!pj["default"].is_number()) r.Fail("expected a number");
                p.defaultFloat = pj["default"].get<float>();
            } else if (p.type == AnimatorParameterType::Bool) {
                if (!pj["default"].is_boolean()) r.Fail("expected true or false");
                p.defaultBool = pj["default"].get<bool>();
            } else {
                r.Fail("a trigger has no default (it starts cleared)");
            }
        }
        // Checked before the push, or the parameter would find itself. FindParameter returns the
        // first match, so a second one of the same name could never be reached by name.
        if (c.FindParameter(p.name) >= 0) r.Fail("a second parameter named '" + p.name + "'");
        c.parameters.push_back(p);
    });
}

// Appends the states in file order, and that position is the index transitions and defaultState
// use. A state with neither "clip" nor "blend" is accepted as one without motion. Name and speed
// rules are left to Validate.
void ReadStates(const Json& j, AnimatorController& c, AnimJsonReader& r) {
    const Json& list = r.ExpectArray(j, "states");
    AnimJsonReader::Scope ss(r, "states");
    if (list.empty()) r.Fail("expected at least one state");
    r.ForEachObject(list, {"name", "clip", "blend", "motions", "speed"}, [&](const Json& sj) {
        AnimatorState st;
        st.name = r.RequiredString(sj, "name");
        st.speed = r.Float(sj, "speed", 1);
        if (sj.contains("clip") && sj.contains("blend")) r.Fail("a state plays either a \"clip\" or a \"blend\", not both");
        if (sj.contains("clip")) st.clip = ReadClip(sj, r);
        if (sj.contains("motions") && !sj.contains("blend")) r.Fail("\"motions\" need a \"blend\" parameter");
        if (sj.contains("blend")) {
            st.blendParameter = ReadParameter(sj, "blend", c, r);
            const Json& motions = r.ExpectArray(sj, "motions");
            AnimJsonReader::Scope ms(r, "motions");
            for (size_t m = 0; m < motions.size(); ++m) {
                AnimJsonReader::Scope mi(r, m);
                r.ExpectObject(motions[m], {"clip", "threshold"});
                BlendMotion bm;
                bm.clip = ReadClip(motions[m], r);
                bm.threshold = r.RequiredFloat(motions[m], "threshold");
                st.motions.push_back(bm);
            }
            // Files may list motions in any order: thresholds 1, 0, 0.5 become 0, 0.5, 1. Sorting
            // also puts equal thresholds side by side, where Validate's comparison of neighbours
            // finds them.
            std::stable_sort(st.motions.begin(), st.motions.end(),
                             [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
        }
        c.states.push_back(std::move(st));
    });
}

// Needs the finished parameters and states, since it stores indices into both and tests every
// transition against them.
void ReadTransitions(const Json& j, AnimatorController& c, AnimJsonReader& r) {
    const Json& list = r.ExpectArray(j, "transitions");
    AnimJsonReader::Scope ts(r, "transitions");
    std::vector<AnimatorTransition> fromAny, fromStates;
    r.ForEachObject(list, {"from", "to", "trigger", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"},
                    [&](const Json& tj) {
        AnimatorTransition t;
        t.from = ReadStateName(tj, "from", true, c, r);
        t.to = ReadStateName(tj, "to", false, c, r);
        // The shorthand becomes an ordinary If condition ahead of the listed ones, so it must hold
        // together with them. Naming a Float here is refused by Validate, as If does not fit that
        // type.
        if (tj.contains("trigger")) t.conditions.push_back({ReadParameter(tj, "trigger", c, r), AnimatorConditionMode::If, 0});
        const Json& conds = r.ExpectArray(tj, "conditions");
        {
            AnimJsonReader::Scope cs(r, "conditions");
            for (size_t k = 0; k < conds.size(); ++k) {
                AnimJsonReader::Scope ci(r, k);
                r.ExpectObject(conds[k], {"parameter", "mode", "threshold"});
                AnimatorCondition cond;
                cond.parameter = ReadParameter(conds[k], "parameter", c, r);
                std::string mode = r.RequiredString(conds[k], "mode");
                if (!ParseEnum(mode, cond.mode)) {
                    AnimJsonReader::Scope ms(r, "mode");
                    r.Fail("expected If, IfNot, Greater or Less");
                }
                cond.threshold = r.Float(conds[k], "threshold", 0);
                t.conditions.push_back(cond);
            }
        }
        // Presence is recorded separately because 0 is a valid exit time and differs from having
        // none.
        if (tj.contains("exitTime")) {
            t.hasExitTime = true;
            t.exitTime = r.RequiredFloat(tj, "exitTime");
        }
        t.duration = r.Float(tj, "duration", 0);
        t.offset = r.Float(tj, "offset", 0);
        t.canTransitionToSelf = r.Bool(tj, "canTransitionToSelf", false);
        // Validate() names the rule; here we add the place in the file.
        AnimatorController one;
        // A trial controller holding just this transition, so that a failure is raised while the
        // reader's scope still points at this list entry. Its defaultState stays 0, which is in
        // range because FromJson has already rejected an empty state list. The copied states share
        // their clips.
        one.parameters = c.parameters;
        one.states = c.states;
        one.transitions = {t};
        std::string err;
        if (!one.Validate(err)) r.Fail(err);
        (t.from == AnimatorTransition::kAnyState ? fromAny : fromStates).push_back(t);
    });
    // AnyState transitions go first, and file order is kept within each group: Standing -> Walk,
    // AnyState -> Standing, Walk -> Standing is stored as the second, the first, the third. List
    // order is the order of checking, so it decides priority.
    c.transitions = fromAny;
    c.transitions.insert(c.transitions.end(), fromStates.begin(), fromStates.end());
}

}  // namespace

// Exact, case-sensitive search that returns the first match; the duplicate test in Validate relies
// on that.
int AnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return int(i);
    return -1;
}

// Stops at the first broken rule and describes it in `error`, which is left untouched on success.
// States come before transitions, whose messages quote state names.
bool AnimatorController::Validate(std::string& error) const {
    auto fail = [&](const std::string& msg) {
        error = msg;
        return false;
    };
    int ns = int(states.size()), np = int(parameters.size());
    if (ns == 0) return fail("a controller needs at least one state");
    if (defaultState < 0 || defaultState >= ns) return fail("the default state is out of range");
    for (int i = 0; i < ns; ++i) {
        const AnimatorState& s = states[size_t(i)];
        std::string where = "state '" + s.name + "': ";
        if (s.name.empty() || s.name == kAnyStateName) return fail("states[" + std::to_string(i) + "]: expected a name other than '' and AnyState");
        // For the names Idle, Walk, Idle the search at i = 2 returns 0, which exposes the
        // duplicate.
        if (FindState(s.name) != i) return fail(where + "a second state with this name");
        // Written as a negated comparison so that NaN fails too; infinity needs the separate test.
        if (!(s.speed >= 0) || !std::isfinite(s.speed)) return fail(where + "speed must be 0 or more");
        if (s.isBlendTree()) {
            if (s.clip) return fail(where + "plays either a clip or a blend, not both");
            // isBlendTree has ruled out a negative index, so the upper bound is enough, and it
            // must be tested before parameters is indexed.
            if (s.blendParameter >= np || parameters[size_t(s.blendParameter)].type != AnimatorParameterType::Float)
                return fail(where + "a blend needs a Float parameter");
            if (s.motions.empty()) return fail(where + "a blend needs at least one motion");
            for (size_t m = 0; m < s.motions.size(); ++m) {
                if (!s.motions[m].clip) return fail(where + "motion " + std::to_string(m) + " has no clip");
                // Strictly rising: 0, 1, 1 fails at m = 2. Two equal thresholds would leave a
                // blend between them with a zero-width interval.
                if (m > 0 && !(s.motions[m].threshold > s.motions[m - 1].threshold))
                    return fail(where + "blend thresholds must be distinct and in rising order");
            }
        } else if (!s.motions.empty()) {
            return fail(where + "motions need a blend parameter");
        }
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        // Must precede `where`, which indexes states with both values. A `from` of -1 is AnyState
        // and passes; -2 does not.
        if (t.to < 0 || t.to >= ns || t.from < AnimatorTransition::kAnyState || t.from >= ns)
            return fail("transition " + std::to_string(i) + ": state index out of range");
        std::string where = "transition " + (t.from < 0 ? std::string(kAnyStateName) : states[size_t(t.from)].name) +
                            " -> " + states[size_t(t.to)].name + ": ";
        if (t.conditions.empty() && !t.hasExitTime)
            return fail(where + "needs a trigger, a condition or an exit time");
        // An exit time alone is not enough here, because it is measured on one particular source
        // state and AnyState names none.
        if (t.from == AnimatorTransition::kAnyState && t.conditions.empty())
            return fail(where + "a transition from AnyState needs a trigger or a condition");
        if (!(t.duration >= 0) || !(t.exitTime >= 0) || !(t.offset >= 0))
            return fail(where + "duration, exitTime and offset must be 0 or more");
        for (const AnimatorCondition& c : t.conditions) {
            if (c.parameter < 0 || c.parameter >= np) return fail(where + "condition parameter out of range");
            const AnimatorParameter& p = parameters[size_t(c.parameter)];
            bool isFloat = p.type == AnimatorParameterType::Float;
            bool compares = c.mode == AnimatorConditionMode::Greater || c.mode == AnimatorConditionMode::Less;
            // Floats must use a comparing mode and the other types must not, so the two flags have
            // to agree: a Float with Greater gives true and true and passes, a Bool with Greater
            // gives false and true and fails.
            if (isFloat != compares)
                return fail(where + "parameter '" + p.name + "' (" + ToString(p.type) + ") cannot use mode " +
                            ToString(c.mode) + (isFloat ? " (use Greater or Less)" : " (use If or IfNot)"));
        }
    }
    return true;
}

// `file` is not opened here; it serves for error messages and for the controller's name.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, const std::string& file,
                                                                 std::string& error) {
    AnimJsonReader r(file);
    try {
        r.ExpectObject(j, {"parameters", "defaultState", "states", "transitions"});
        auto c = std::make_shared<AnimatorController>();
        std::string stem = std::filesystem::path(file).stem().string();  // "Rider.controller"
        // Cuts at the first dot, so "animations/Rider.controller.json" has the stem
        // "Rider.controller" and yields "Rider". Without a dot the whole stem is kept.
        c->name = stem.substr(0, stem.find('.'));
        ReadParameters(j, *c, r);
        ReadStates(j, *c, r);
        if (j.contains("defaultState")) c->defaultState = ReadStateName(j, "defaultState", false, *c, r);
        std::string err;
        // Skipping this would blame a bad state on the first transition, or let it through in a
        // file that has no transitions.
        if (!c->Validate(err)) r.Fail(err);  // states and parameters, before transitions name them
        ReadTransitions(j, *c, r);
        return c;
    } catch (const AnimJsonReader::Error& e) {
        error = e.what();
        return nullptr;
    }
}

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::string& contentDir,
                                                                  const std::string& name, std::string& error) {
    // The path relative to the content directory, used in messages in place of the full one.
    std::string shown = "animations/" + name + ".controller.json";
    std::string path = contentDir + "/" + shown;
    if (!std::filesystem::exists(path)) {
        error = "no animator controller '" + name + "' (" + shown + ")";
        return nullptr;
    }
    try {
        // FromJson handles its own reader errors and returns null; the catch below is for those
        // raised by ReadFile.
        auto c = FromJson(AnimJsonReader::ReadFile(path, shown), shown, error);
        // Restores the full asset name, since FromJson keeps only the part before the first dot
        // and drops any folder: "npc/Guard.Fast" would otherwise be called "Guard".
        if (c) c->name = name;
        return c;
    } catch (const AnimJsonReader::Error& e) {
        error = e.what();
        return nullptr;
    }
}

}  // namespace up
