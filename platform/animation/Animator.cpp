/*
 * Plays a controller's states on an object and its children. The controller is bound on first use:
 * clip paths become indexed targets and their rest pose is stored, and the per-frame code works on
 * those indices. Each Step advances the playing states, collects the events they pass, takes at
 * most one transition, and blends the weighted clips into one pose for the transforms. Control
 * calls change playback or parameters, and the next Step shows the result. Events go into the
 * caller's list and come back through SendEvent.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"

namespace up {

namespace {

uint64_t g_nextCreationIndex = 1;

// One bit per property, so a target's mask can record which of its values the clips drive. The
// enum value is the shift count and must stay below 32.
constexpr uint32_t Bit(AnimProperty p) { return 1u << uint32_t(p); }
constexpr uint32_t kRotationBits = Bit(AnimProperty::EulerX) | Bit(AnimProperty::EulerY) | Bit(AnimProperty::EulerZ) |
                                   Bit(AnimProperty::Rotation);
// A frame that passes a looping clip more often than this (a tiny clip at a
// huge speed) fires the events of the last passes only.
constexpr double kMaxEventPasses = 64;

// currentStateName returns a reference, so the "no state" answer needs a string that outlives the
// call.
const std::string kNoState;

std::string Describe(const Component& c) { return "animator on '" + c.gameObject().name + "'"; }

}  // namespace

void Animator::Reflect(Reflector<Animator>& r) {
    r.Field("controller", &Animator::controller);
    r.Field("speed", &Animator::speed);
    r.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
    r.Field("unscaledTime", &Animator::unscaledTime);
    // Play is overloaded, so the cast has to pick the one-argument form.
    r.Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
    r.Method("SetTrigger", &Animator::SetTrigger);
    r.Method("ResetTrigger", &Animator::ResetTrigger);
}

// Registration lasts from construction to destruction, whether enabled or not;
// AnimationSystem::Update filters out the animators that should not run.
Animator::Animator() : creationIndex_(g_nextCreationIndex++) { AnimationSystem::Add(this); }

Animator::~Animator() { AnimationSystem::Remove(this); }

// ---- binding -----------------------------------------------------------------

bool Animator::EnsureBound() {
    // Binding is lazy and compares pointers, so assigning another controller rebinds and resets on
    // the next use, while edits inside the same controller need Rebind. Clearing the controller
    // stops Step but leaves bound_ and the playback as they were.
    if (!controller) return false;
    if (bound_ != controller) {
        Bind();
        ResetToDefault();
    }
    return true;
}

// Rebuilds the tables derived from the controller but leaves playback and parameters alone;
// callers reset or restore those.
void Animator::Bind() {
    bound_ = controller;
    targets_.clear();
    clips_.clear();
    stateClips_.clear();
    for (const AnimatorState& s : bound_->states) {
        std::vector<int> indices;
        if (s.isBlendTree())
            for (const BlendMotion& m : s.motions) indices.push_back(BoundClipIndex(m.clip));
        else if (s.clip)
            indices.push_back(BoundClipIndex(s.clip));
        // One row per state, in state order, because rows are looked up by state index. An empty
        // state still gets an empty row, and a row's entries line up with the output of
        // MotionWeights.
        stateClips_.push_back(std::move(indices));
    }
    // The per-target buffers are sized once here, so sampling and blending can index them by
    // target without checks or allocation.
    size_t n = targets_.size();
    sample_.resize(n);
    blended_.resize(n);
    snapshot_.resize(n);
    sampleEuler_.resize(n);
    eulerTouched_.resize(n);
    lastPose_.resize(n);
    // A fade interrupted before any pose was applied would snapshot lastPose_, so it starts as the
    // rest pose.
    for (size_t i = 0; i < n; ++i) lastPose_[i] = targets_[i].rest;
}

// Returns the clip's index in clips_, binding it on first sight. A clip shared by several states
// is bound once.
int Animator::BoundClipIndex(const std::shared_ptr<AnimationClip>& clip) {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].clip == clip) return int(i);
    BoundClip bc;
    bc.clip = clip;
    for (const AnimationBinding& b : clip->bindings) {
        Transform* t = b.path.empty() ? &transform() : transform().Find(b.path);
        if (!t) {
            Log::ErrorOnce("anim-path:" + gameObject().name + ":" + clip->name + ":" + b.path,
                           Describe(*this) + ": clip '" + clip->name + "' animates '" + b.path +
                               "', which is not a child path of the object");
            // The -1 keeps bc.targets parallel to clip->bindings, which SampleClip walks with one
            // index; the other bindings of the clip still play.
            bc.targets.push_back(-1);
            continue;
        }
        // Bindings that reach the same transform, from whichever clip, share one target, so clips
        // can be blended target by target.
        int index = -1;
        for (size_t i = 0; i < targets_.size(); ++i)
            if (targets_[i].transform.Get() == t) index = int(i);
        if (index < 0) {
            Target target;
            target.transform = t;
            // Rest is the local pose at the moment of binding. It fills in whatever a clip does
            // not animate.
            target.rest.position = t->localPosition();
            target.rest.rotation = t->localRotation();
            target.rest.scale = t->localScale();
            target.restEuler = t->localEulerAngles();
            targets_.push_back(target);
            index = int(targets_.size()) - 1;
        }
        Target& target = targets_[size_t(index)];
        // The alpha hook is searched for when the first alpha binding of a target turns up, so
        // objects without one are fine as long as no clip animates their alpha.
        if (b.property == AnimProperty::Alpha && !target.alphaHook) {
            Component* c = AlphaTarget::FindOn(t->gameObject(), target.alphaHook);
            if (!c) {
                Log::ErrorOnce("anim-alpha:" + t->gameObject().name + ":" + clip->name,
                               Describe(*this) + ": clip '" + clip->name + "' animates the alpha of '" +
                                   t->gameObject().name + "', which has no component with an alpha hook");
                bc.targets.push_back(-1);
                continue;
            }
            target.alphaComponent = c;
            target.rest.alpha = target.alphaHook->get(*c);
        }
        // The mask gathers the properties of all clips bound to the target. ApplyPose writes these
        // and no others.
        target.mask |= Bit(b.property);
        bc.targets.push_back(index);
    }
    clips_.push_back(std::move(bc));
    return int(clips_.size()) - 1;
}

// Binds again while keeping the playing state, its time and the parameters, for when the objects
// under the animator have changed. With a different controller the old indices mean nothing, so
// everything is reset instead.
void Animator::Rebind() {
    if (!controller) return;
    bool same = bound_ == controller;
    Playback cur = current_, prev = previous_;
    std::vector<float> floats = floats_;
    std::vector<char> flags = flags_;
    bool fading = fading_;
    Bind();
    if (!same) {
        ResetToDefault();
        return;
    }
    current_ = cur;
    previous_ = prev;
    floats_ = floats;
    flags_ = flags;
    // A fade between two states can go on, since both are sampled anew; a fade from a snapshot is
    // cut short and the current state shows at full weight.
    fading_ = fading && !fadeFromSnapshot_;  // the old snapshot belongs to the old targets
}

// Puts parameters as well as playback back to the controller's defaults. Triggers start cleared
// whatever their defaultBool says.
void Animator::ResetToDefault() {
    const auto& params = bound_->parameters;
    floats_.assign(params.size(), 0.0f);
    flags_.assign(params.size(), 0);
    for (size_t i = 0; i < params.size(); ++i) {
        floats_[i] = params[i].defaultFloat;
        flags_[i] = params[i].type == AnimatorParameterType::Bool && params[i].defaultBool;
    }
    // The last value marks the state as fresh, so events at its very start time fire on the first
    // advance.
    current_ = Playback{bound_->defaultState, 0, true};
    previous_ = Playback{};
    fading_ = false;
    fadeFromSnapshot_ = false;
    hasRun_ = false;
}

void Animator::OnEnable() {
    // hasRun_ protects a Play or SetFloat made before the first Step: without it, enabling the
    // component would wipe that setup.
    if (bound_ && bound_ == controller && hasRun_ && !keepStateOnDisable) ResetToDefault();
}

// ---- control -----------------------------------------------------------------

void Animator::StartState(int state, double normalizedTime) {
    // Time counts in passes of the state, not seconds, and is not capped: 2.5 is halfway through
    // the third pass of a looping clip. Negative starts are raised to 0.
    current_ = Playback{state, std::max(0.0, normalizedTime), true};
}

void Animator::Play(const std::string& stateName) { Play(stateName, 0); }

// Cuts straight to the state, dropping a running fade. Without a controller, or with an unknown
// name, playback stays as it was.
void Animator::Play(const std::string& stateName, float normalizedTime) {
    if (!EnsureBound()) {
        Log::ErrorOnce("anim-nocontroller:" + gameObject().name, Describe(*this) + " has no controller");
        return;
    }
    int s = bound_->FindState(stateName);
    if (s < 0) {
        Log::ErrorOnce("anim-state:" + bound_->name + ":" + stateName,
                       Describe(*this) + ": controller '" + bound_->name + "' has no state '" + stateName + "'");
        return;
    }
    fading_ = false;
    previous_ = Playback{};
    StartState(s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

void Animator::CrossFade(const std::string& stateName, float seconds) {
    if (!EnsureBound()) return;
    int s = bound_->FindState(stateName);
    if (s < 0) {
        Play(stateName);  // logs the unknown name
        return;
    }
    // Builds a temporary transition so that scripted fades follow the same path as those of the
    // controller, including the interruption of a running fade. A non-finite time becomes 0, which
    // is a hard cut.
    AnimatorTransition t;
    t.to = s;
    t.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    StartTransition(t);
}

void Animator::StartTransition(const AnimatorTransition& t) {
    // Written as a negation so that a NaN duration also takes the hard cut and never reaches the
    // division by fadeDuration_.
    if (!(t.duration > 0)) {
        fading_ = false;
        previous_ = Playback{};
        StartState(t.to, t.offset);
        return;
    }
    if (fading_) {
        // Interrupting a fade: fade out of the pose shown last.
        snapshot_ = lastPose_;
        fadeFromSnapshot_ = true;
        previous_ = Playback{};
    } else {
        // Must come before StartState, which overwrites current_. The old state keeps advancing
        // while it fades out.
        previous_ = current_;
        fadeFromSnapshot_ = false;
    }
    StartState(t.to, t.offset);
    fading_ = true;
    // With no time elapsed the new state has weight 0, so a fade started inside Step still shows
    // the old pose on that frame.
    fadeElapsed_ = 0;
    fadeDuration_ = t.duration;
}

// Returns the parameter's index, or -1 after logging. A request for Bool also accepts a Trigger,
// as both live in flags_; a request for Trigger does not accept a Bool.
int Animator::ParameterIndex(const std::string& name, AnimatorParameterType type, const char* use) const {
    if (!bound_) {
        Log::ErrorOnce("anim-nocontroller:" + gameObject().name, Describe(*this) + " has no controller");
        return -1;
    }
    int i = bound_->FindParameter(name);
    bool ok = i >= 0 && (bound_->parameters[size_t(i)].type == type ||
                         (type == AnimatorParameterType::Bool &&
                          bound_->parameters[size_t(i)].type == AnimatorParameterType::Trigger));
    if (!ok) {
        Log::ErrorOnce("anim-param:" + bound_->name + ":" + name + ":" + use,
                       Describe(*this) + ": " + use + "('" + name + "'): controller '" + bound_->name +
                           "' has no " + ToString(type) + " parameter of that name");
        return -1;
    }
    return i;
}

// The flag stays up until a transition that tests it is taken or ResetTrigger clears it. Setting
// it twice before that counts as once.
void Animator::SetTrigger(const std::string& name) {
    EnsureBound();
    if (int i = ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) flags_[size_t(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    EnsureBound();
    if (int i = ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) flags_[size_t(i)] = 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    EnsureBound();
    int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat");
    if (i < 0) return;
    // A NaN would fail every threshold comparison, leaving a blend tree with no weights and its
    // conditions unmet, so the last good value is kept.
    if (!std::isfinite(value)) {
        Log::ErrorOnce("anim-nan:" + name, Describe(*this) + ": SetFloat('" + name + "') with a non-finite value is ignored");
        return;
    }
    floats_[size_t(i)] = value;
}

float Animator::GetFloat(const std::string& name) {
    EnsureBound();
    int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
    return i < 0 || size_t(i) >= floats_.size() ? 0.0f : floats_[size_t(i)];
}

void Animator::SetBool(const std::string& name, bool value) {
    EnsureBound();
    if (int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) flags_[size_t(i)] = value;
}

bool Animator::GetBool(const std::string& name) {
    EnsureBound();
    int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && size_t(i) < flags_.size() && flags_[size_t(i)];
}

bool Animator::IsInState(const std::string& stateName) {
    EnsureBound();
    // During a fade, current_ is already the state being faded in, so the outgoing state is no
    // longer reported.
    return bound_ && current_.state >= 0 && bound_->states[size_t(current_.state)].name == stateName;
}

const std::string& Animator::currentStateName() {
    EnsureBound();
    if (!bound_ || current_.state < 0) return kNoState;
    return bound_->states[size_t(current_.state)].name;
}

float Animator::normalizedTime() {
    EnsureBound();
    // Whole passes are included: 2.25 means a quarter into the third pass.
    return float(current_.time);
}

// ---- time --------------------------------------------------------------------

void Animator::MotionWeights(const AnimatorState& s, std::vector<float>& out) const {
    // Fills one weight per clip of the state; an empty state gives an empty list. A blend tree
    // needs at least one motion and thresholds in ascending order.
    out.clear();
    if (!s.isBlendTree()) {
        if (s.clip) out.push_back(1.0f);
        return;
    }
    size_t n = s.motions.size();
    out.assign(n, 0.0f);
    float p = floats_[size_t(s.blendParameter)];
    if (p <= s.motions.front().threshold) {
        out.front() = 1;
    } else if (p >= s.motions.back().threshold) {
        out.back() = 1;
    } else {
        for (size_t i = 0; i + 1 < n; ++i) {
            float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
            // With thresholds 0 and 2 and a parameter of 0.5, f is 0.25 and the weights are 0.75
            // and 0.25. Two equal thresholds can't match here, so b - a is never zero.
            if (p >= a && p < b) {
                float f = (p - a) / (b - a);
                out[i] = 1 - f;
                out[i + 1] = f;
                break;
            }
        }
    }
}

double Animator::StateLength(const AnimatorState& s) {
    double len = 0;
    if (s.isBlendTree()) {
        MotionWeights(s, weights_);
        for (size_t i = 0; i < weights_.size(); ++i) len += double(weights_[i]) * double(s.motions[i].clip->length);
    } else if (s.clip) {
        len = s.clip->length;
    } else {
        len = 1;  // an empty state still counts time, for exit times
    }
    // AdvanceState divides by this, so a zero length must not get through.
    return std::max(len, 1e-6);
}

// A single looping motion is enough to make a blend tree count as looping for exit times.
bool Animator::StateLoops(const AnimatorState& s) const {
    if (s.isBlendTree()) {
        for (const BlendMotion& m : s.motions)
            if (m.clip->loop) return true;
        return false;
    }
    return s.clip && s.clip->loop;
}

void Animator::AdvanceState(Playback& p, float seconds, float weight, std::vector<DueEvent>& due) {
    if (p.state < 0) return;
    const AnimatorState& s = bound_->states[size_t(p.state)];
    double from = p.time;
    // For a 1.25 s state at speed 2, a step of 0.1 s adds 0.16 of a pass.
    double to = from + double(seconds) * double(s.speed) / StateLength(s);
    if (!(to > from)) return;  // frozen: nothing moves and nothing fires
    // A state with no weight in the fade still moves on but fires no events.
    if (weight > 0) {
        // Computed again because StateLength fills weights_ only for blend trees.
        MotionWeights(s, weights_);
        const std::vector<int>& clips = stateClips_[size_t(p.state)];
        for (size_t i = 0; i < clips.size() && i < weights_.size(); ++i)
            if (weights_[i] > 0) CollectEvents(clips[i], from, to, p.fresh, due);
    }
    p.time = to;
    p.fresh = false;
}

// Adds the clip's events in the span after from, up to and including to, both in passes. Leaving
// out the start keeps an event on a frame boundary from firing twice; includeFrom lets it in for a
// state that has just started.
void Animator::CollectEvents(int boundClip, double from, double to, bool includeFrom, std::vector<DueEvent>& due) {
    if (boundClip < 0) return;
    const std::shared_ptr<AnimationClip>& clip = clips_[size_t(boundClip)].clip;
    if (clip->events.empty()) return;
    double len = std::max(double(clip->length), 1e-6);
    auto passed = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    if (!clip->loop) {
        // Capping both ends at 1 makes the span empty once the clip has ended, so its last event
        // does not repeat while the pose is held.
        double a = std::min(from, 1.0), b = std::min(to, 1.0);
        for (const AnimationEvent& e : clip->events) {
            double t = double(e.time) / len;
            if ((t > a || (includeFrom && t >= a)) && t <= b) due.push_back({Ref<Animator>(this), clip, &e});
        }
        return;
    }
    // Tests each pass the span touches. Going from 0.9 to 1.1 in a 1 s clip checks passes 0 and 1,
    // so an event at 0.95 s fires from the first and one at 0.05 s from the second.
    double first = std::floor(from), last = std::floor(to);
    first = std::max(first, last - kMaxEventPasses);
    for (double k = first; k <= last; k += 1)
        for (const AnimationEvent& e : clip->events)
            if (passed(k + double(e.time) / len)) due.push_back({Ref<Animator>(this), clip, &e});
}

// All conditions must hold, and a transition with none passes. Greater and Less are strict, so a
// value equal to the threshold meets neither.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        size_t p = size_t(c.parameter);
        switch (c.mode) {
            case AnimatorConditionMode::If: if (!flags_[p]) return false; break;
            case AnimatorConditionMode::IfNot: if (flags_[p]) return false; break;
            case AnimatorConditionMode::Greater: if (!(floats_[p] > c.threshold)) return false; break;
            case AnimatorConditionMode::Less: if (!(floats_[p] < c.threshold)) return false; break;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double before, double after) const {
    if (!t.hasExitTime) return true;
    double e = t.exitTime;
    // From 1 upwards the exit time counts total passes, so 2.5 waits for two and a half. A state
    // that does not loop compares its uncapped time the same way.
    if (e >= 1 || !StateLoops(bound_->states[size_t(current_.state)])) return after >= e;
    // Looping and below one pass: met from that fraction on in every pass, and
    // on a frame that jumps over it.
    return after - std::floor(after) >= e || std::floor(after - e) > std::floor(before - e);
}

// Takes the first transition in list order that passes, and no more than one per Step. The two
// times are those of current_ before and after this frame's advance.
void Animator::TakeTransitions(double before, double after) {
    const auto& all = bound_->transitions;
    auto take = [&](const AnimatorTransition& t) {
        if (!ConditionsHold(t) || !ExitTimeReached(t, before, after)) return false;
        // Triggers are used up only when the transition is really taken; one that still waits for
        // its exit time leaves them set.
        for (const AnimatorCondition& c : t.conditions)
            if (bound_->parameters[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
                flags_[size_t(c.parameter)] = 0;
        StartTransition(t);
        return true;
    };
    // AnyState transitions first; they may also cut into a running crossfade.
    for (const AnimatorTransition& t : all)
        if (t.from == AnimatorTransition::kAnyState && (t.to != current_.state || t.canTransitionToSelf) && take(t))
            return;
    // Ordinary transitions wait until the fade is over.
    if (fading_) return;
    for (const AnimatorTransition& t : all)
        if (t.from == current_.state && take(t)) return;
}

void Animator::Step(float seconds, std::vector<DueEvent>& due) {
    if (!EnsureBound() || current_.state < 0) return;
    // A negative speed freezes the animator instead of playing backwards.
    float dt = seconds * (speed > 0 ? speed : 0.0f);  // also catches a NaN speed
    if (!std::isfinite(dt)) dt = 0;
    hasRun_ = true;

    // 1. Advance the playing states (and fire what they pass).
    double before = current_.time;
    if (fading_) {
        // The fade runs on the scaled time too, so a speed of 2 halves its duration and a speed of
        // 0 holds it.
        fadeElapsed_ += dt;
        float f = Mathf::Clamp01(fadeElapsed_ / fadeDuration_);
        AdvanceState(current_, dt, f, due);
        AdvanceState(previous_, dt, 1 - f, due);
        if (f >= 1) {
            fading_ = false;
            previous_ = Playback{};
        }
    } else {
        AdvanceState(current_, dt, 1, due);
    }

    // 2. Transitions.
    TakeTransitions(before, current_.time);

    // 3. Pose.
    mix_.clear();
    // Worked out again because a transition taken just above may have started a new fade.
    if (fading_) {
        float f = Mathf::Clamp01(fadeElapsed_ / fadeDuration_);
        AddStateClips(current_, f);
        if (fadeFromSnapshot_)
            mix_.push_back({-1, 0, 1 - f});
        else
            AddStateClips(previous_, 1 - f);
    } else {
        AddStateClips(current_, 1);
    }
    ApplyPose();
}

// ---- pose --------------------------------------------------------------------

void Animator::AddStateClips(const Playback& p, float weight) {
    // Queues the state's clips for ApplyPose. The fade weight multiplies the blend weight: 0.5 of
    // a fade times 0.75 in a blend tree gives 0.375.
    if (p.state < 0 || !(weight > 0)) return;
    MotionWeights(bound_->states[size_t(p.state)], weights_);
    const std::vector<int>& clips = stateClips_[size_t(p.state)];
    for (size_t i = 0; i < clips.size() && i < weights_.size(); ++i)
        if (weights_[i] > 0) mix_.push_back({clips[i], p.time, weight * weights_[i]});
}

// Fills sample_ with the clip's pose for every target. Starting from rest keeps values left by the
// previously sampled clip out of this one.
void Animator::SampleClip(const BoundClip& bc, double stateTime, bool loops) {
    size_t n = targets_.size();
    for (size_t i = 0; i < n; ++i) {
        sample_[i] = targets_[i].rest;
        sampleEuler_[i] = targets_[i].restEuler;
        eulerTouched_[i] = 0;
    }
    const AnimationClip& clip = *bc.clip;
    // Clips of a blend tree share the pass fraction, not the seconds: at 0.5 a 1 s clip is read at
    // 0.5 s and a 2 s clip at 1 s, which keeps their cycles aligned.
    double frac = loops ? stateTime - std::floor(stateTime) : std::min(stateTime, 1.0);
    float t = float(frac * double(clip.length));
    for (size_t j = 0; j < clip.bindings.size(); ++j) {
        int ti = bc.targets[j];
        if (ti < 0) continue;
        const AnimationBinding& b = clip.bindings[j];
        Pose& p = sample_[size_t(ti)];
        switch (b.property) {
            case AnimProperty::PositionX: p.position.x = b.Evaluate(t); break;
            case AnimProperty::PositionY: p.position.y = b.Evaluate(t); break;
            case AnimProperty::PositionZ: p.position.z = b.Evaluate(t); break;
            case AnimProperty::EulerX: sampleEuler_[size_t(ti)].x = b.Evaluate(t); eulerTouched_[size_t(ti)] = 1; break;
            case AnimProperty::EulerY: sampleEuler_[size_t(ti)].y = b.Evaluate(t); eulerTouched_[size_t(ti)] = 1; break;
            case AnimProperty::EulerZ: sampleEuler_[size_t(ti)].z = b.Evaluate(t); eulerTouched_[size_t(ti)] = 1; break;
            case AnimProperty::Rotation: p.rotation = b.EvaluateRotation(t); break;
            case AnimProperty::ScaleX: p.scale.x = b.Evaluate(t); break;
            case AnimProperty::ScaleY: p.scale.y = b.Evaluate(t); break;
            case AnimProperty::ScaleZ: p.scale.z = b.Evaluate(t); break;
            case AnimProperty::Alpha: p.alpha = b.Evaluate(t); break;
        }
    }
    // Euler axes are combined once all bindings are read, with rest angles for the axes not
    // animated. If a clip has both Euler and quaternion curves for a target, the Euler result
    // wins.
    for (size_t i = 0; i < n; ++i)
        if (eulerTouched_[i]) sample_[i].rotation = EulerDegrees(sampleEuler_[i]);
}

void Animator::ApplyPose() {
    size_t n = targets_.size();
    // These are sums to add to, so the quaternion starts at all zeros, not at identity.
    for (size_t i = 0; i < n; ++i) blended_[i] = Pose{Vector3(0), Quaternion(0, 0, 0, 0), Vector3(0), 0};
    float total = 0;
    for (const WeightedClip& wc : mix_) {
        // A negative clip index stands for the snapshot of an interrupted fade, which needs no
        // sampling.
        const std::vector<Pose>* src = &snapshot_;
        if (wc.boundClip >= 0) {
            const BoundClip& bc = clips_[size_t(wc.boundClip)];
            SampleClip(bc, wc.stateTime, bc.clip->loop);
            src = &sample_;
        }
        float w = wc.weight;
        for (size_t i = 0; i < n; ++i) {
            const Pose& s = (*src)[i];
            Pose& b = blended_[i];
            b.position += s.position * w;
            b.scale += s.scale * w;
            b.alpha += s.alpha * w;
            Quaternion q = s.rotation;
            if (glm::dot(q, targets_[i].rest.rotation) < 0) q = -q;  // blend on one hemisphere
            b.rotation = Quaternion(b.rotation.w + q.w * w, b.rotation.x + q.x * w, b.rotation.y + q.y * w,
                                    b.rotation.z + q.z * w);
        }
        total += w;
    }
    for (size_t i = 0; i < n; ++i) {
        Pose& b = blended_[i];
        // Dividing by the total lets partial weights still give a full pose. Fading into an empty
        // state at f = 0.75 leaves only the old state's 0.25, which scales back to its full pose;
        // when the fade ends nothing is queued and rest is shown.
        if (!(total > 0)) {
            b = targets_[i].rest;  // a state without motion shows the rest pose
            continue;
        }
        b.position /= total;
        b.scale /= total;
        b.alpha /= total;
        float len = glm::length(b.rotation);
        // Opposed rotations can nearly cancel out, and normalizing such a sum would be
        // meaningless, so the rest rotation is used.
        b.rotation = len > 1e-6f ? b.rotation / len : targets_[i].rest.rotation;
    }

    for (size_t i = 0; i < n; ++i) {
        const Target& target = targets_[i];
        Transform* tr = target.transform.Get();
        // The object may have been destroyed since binding; its target stays in the list so the
        // indices remain valid.
        if (!tr) continue;
        const Pose& b = blended_[i];
        uint32_t m = target.mask;
        if (m & (Bit(AnimProperty::PositionX) | Bit(AnimProperty::PositionY) | Bit(AnimProperty::PositionZ))) {
            Vector3 p = tr->localPosition();
            // Only animated axes are replaced, so other code can drive the rest of them. The loop
            // relies on X, Y and Z being consecutive in AnimProperty.
            for (int a = 0; a < 3; ++a)
                if (m & Bit(AnimProperty(int(AnimProperty::PositionX) + a))) p[a] = b.position[a];
            if (p != tr->localPosition()) tr->SetLocalPosition(p);
        }
        // Rotation is written whole, so one animated Euler axis takes over all three.
        if ((m & kRotationBits) && b.rotation != tr->localRotation()) tr->SetLocalRotation(b.rotation);
        if (m & (Bit(AnimProperty::ScaleX) | Bit(AnimProperty::ScaleY) | Bit(AnimProperty::ScaleZ))) {
            Vector3 s = tr->localScale();
            for (int a = 0; a < 3; ++a)
                if (m & Bit(AnimProperty(int(AnimProperty::ScaleX) + a))) s[a] = b.scale[a];
            if (s != tr->localScale()) tr->SetLocalScale(s);
        }
        // Curves may go outside 0..1, so the blended alpha is clamped before it reaches the hook.
        if ((m & Bit(AnimProperty::Alpha)) && target.alphaHook)
            if (Component* c = target.alphaComponent.Get()) target.alphaHook->set(*c, Mathf::Clamp01(b.alpha));
    }
    // Kept as the start pose should a fade be interrupted later.
    lastPose_ = blended_;
}

// ---- events ------------------------------------------------------------------

void Animator::SendEvent(const AnimationEvent& e, const AnimationClip& clip) {
    // Calls the method on every component of this object that has it, not only the first; child
    // objects are not searched.
    GameObject& go = gameObject();
    bool handled = false;
    // Index loop: a called method may add components to the object.
    for (size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        const TypeInfo* ti = c->typeInfo();
        if (!ti || c->IsMarkedForDestroy()) continue;
        auto plain = ti->methods.find(e.function);
        auto withArg = ti->methodsWithArg.find(e.function);
        bool hasPlain = plain != ti->methods.end(), hasArg = withArg != ti->methodsWithArg.end();
        // The one-argument form is used when the event has a string or when no plain form exists.
        // An event with a string still reaches a plain method, without the string.
        if (hasArg && (e.hasStringParameter || !hasPlain))
            withArg->second(*c, e.stringParameter);
        else if (hasPlain)
            plain->second(*c);
        else
            continue;
        handled = true;
    }
    if (!handled)
        Log::ErrorOnce("anim-event:" + clip.name + ":" + e.function + ":" + go.name,
                       "animation event '" + e.function + "' of clip '" + clip.name + "': no component of '" +
                           go.name + "' has that method");
}

}  // namespace up
