/*
 * Runs Animators through whole frames and checks the pose, the state and the event calls that come
 * out. A test builds clips and a controller in code, gives them to an Animator, sets parameters or
 * calls Play between frames, and then steps the scene with Frame or Frames, where
 * AnimationSystem::Update comes after the scene's own updates. Many clips last one second and hold
 * a constant or a straight line, so elapsed time, normalized time and the expected position can be
 * compared directly. The clock and its time scale are shared by the whole process, so they are
 * reset around each test, while the scene belongs to the fixture and starts empty.
 */
#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "platform/core/Mathf.h"

namespace up {
namespace {

using namespace animtest;

// Holds the scene and the probe of the object made last. Tests that need something other than one
// animated object, such as a child hierarchy, build it in the scene themselves.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        RegisterTestTypes();
    }
    // Reset afterwards too, because one test changes the time scale and may end early on a
    // failure.
    void TearDown() override { Time::Reset(); }

    // An object with an Animator running `c` and an event probe.
    Animator* Make(std::shared_ptr<AnimatorController> c, const std::string& name = "Rider") {
        // Each call points `probe` at the new object's probe. A test with more than one animator
        // has to keep the earlier pointer or fetch it again. The tests set parameters on the
        // returned animator before its first frame as well as after.
        GameObject* go = scene.CreateGameObject(name);
        probe = go->AddComponent<EventProbe>();
        Animator* a = go->AddComponent<Animator>();
        a->controller = std::move(c);
        return a;
    }

    Scene scene;
    // Owned by the scene. Once its object is destroyed the pointer must not be used until Make
    // sets it again.
    EventProbe* probe = nullptr;
};

AnimationCurve Flat(float v) { return AnimationCurve::Constant(0, 1, v); }
// The clip holds x still, so the object's x tells which state is posing it, or in what proportion
// two states are mixed.
std::shared_ptr<AnimationClip> PoseX(const std::string& name, float x, bool loop = true) {
    return MakeClip(name, 1, loop, {Curve("", AnimProperty::PositionX, Flat(x))});
}

// ---- events ------------------------------------------------------------------

TEST_F(AnimatorTest, EventsFireOncePerPassOfTheirTimeInOrder) {
    // An event may fire neither twice nor not at all, however the frames fall on it. The table
    // varies the frame length against the clip length, from many frames in a pass to several
    // passes in a frame.
    struct Case {
        const char* what;
        float length;
        bool loop;
        std::vector<std::pair<float, const char*>> events;
        float dt;
        int frames;
        std::vector<std::string> expected;
    };
    // The first frame already advances by dt. In the third case two frames of 0.1 s cover 0.2 s,
    // five passes of 0.04 s, so A and B come five times each. In the fifth, 1.2 s holds pass
    // starts at 0, 0.5 and 1.0, so A comes three times. The 1/16 s frames add up without rounding:
    // 16 of them end exactly at 1.0, where the last A is due.
    const Case cases[] = {
        {"one pass, short frames", 1, false, {{0, "A"}, {0.5f, "B"}, {1, "A"}}, 0.1f, 15, {"A", "B", "A"}},
        {"one frame longer than the clip", 0.05f, false, {{0.01f, "A"}, {0.02f, "B"}, {0.05f, "A"}}, 0.1f, 3,
         {"A", "B", "A"}},
        {"looping, frames 2.5 passes long", 0.04f, true, {{0.01f, "A"}, {0.03f, "B"}}, 0.1f, 2,
         {"A", "B", "A", "B", "A", "B", "A", "B", "A", "B"}},
        {"looping, short frames over four passes", 0.5f, true, {{0.25f, "A"}}, 1.0f / 60, 120, {"A", "A", "A", "A"}},
        {"looping, an event at 0 starts every pass", 0.5f, true, {{0, "A"}}, 0.1f, 12, {"A", "A", "A"}},
        // Frames of 1/16 s end exactly on the event times: still once per pass.
        {"looping, frames ending on the event", 0.5f, true, {{0, "A"}, {0.25f, "B"}}, 0.0625f, 16,
         {"A", "B", "A", "B", "A"}},
        {"one pass, frames ending on the event", 1, false, {{0.5f, "B"}}, 0.0625f, 20, {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<AnimationEvent> events;
        for (auto& [t, fn] : c.events) events.push_back(Event(t, fn));
        Animator* a = Make(MakeController({MakeClip("Clip", c.length, c.loop, {}, events)}), c.what);
        Frames(scene, c.frames, c.dt);
        EXPECT_EQ(probe->calls, c.expected);
        // The cases share one scene, so this animator is removed and the frame closed before the
        // next case builds its own.
        Destroy(&a->gameObject());
        scene.EndFrame();
    }
}

TEST_F(AnimatorTest, EventsCarryTheirTextArgumentAndReachOnlyObjectsWithTheMethod) {
    // Event() fills in only the time and the function, so the text and its flag are both set here.
    AnimationEvent say = Event(0.1f, "Say");
    say.stringParameter = "Nice One!";
    say.hasStringParameter = true;
    // "Missing" is not among the methods that EventProbe reflects.
    auto clip = MakeClip("Talk", 1, false, {}, {say, Event(0.2f, "Missing"), Event(0.3f, "B")});
    Make(MakeController({clip}));
    Frames(scene, 10, 0.05f);
    // The event without a receiver is logged and skipped; later ones still fire.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Say:Nice One!", "B"}));
}

// Reads another object's x when its event arrives.
class PoseReader : public Component {
public:
    static void Reflect(Reflector<PoseReader>& r) { r.Method("Read", &PoseReader::Read); }
    void Read() { seen.push_back(target->transform().localPosition().x); }
    // Has to be set before the event arrives, since Read uses it without a check.
    Ref<GameObject> target;
    // One entry for each call, so the size also shows how often the event fired.
    std::vector<float> seen;
};

TEST_F(AnimatorTest, EventsFireAfterEveryAnimatorHasPosed) {
    // The event finds Read by its reflected name, so the type is registered before it is used.
    RegisterType<PoseReader>("AnimTestPoseReader");
    // The first animator's event reads an object that a later animator moves:
    // it must see this frame's pose, not last frame's.
    GameObject* reader = scene.CreateGameObject("Reader");
    PoseReader* pr = reader->AddComponent<PoseReader>();
    // 0.15 s falls inside the second 0.1 s frame, so the event belongs to a frame in which the
    // other object moves from 0.1 to 0.2.
    reader->AddComponent<Animator>()->controller = MakeController({MakeClip("Tick", 1, false, {}, {Event(0.15f, "Read")})});
    GameObject* moved = scene.CreateGameObject("Moved");
    pr->target = moved;
    auto line = MakeClip("Line", 1, false, {Curve("", AnimProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1))});
    moved->AddComponent<Animator>()->controller = MakeController({line});
    Frames(scene, 2, 0.1f);
    ASSERT_EQ(pr->seen.size(), 1u);
    // If events fired while animators were still being posed one by one, this would read 0.1, the
    // pose of the frame before.
    EXPECT_NEAR(pr->seen[0], 0.2f, 1e-5);
}

// ---- transitions -------------------------------------------------------------

struct TwoStates {
    // The controller and the index of its "Go" parameter, which conditions use in place of the
    // name.
    std::shared_ptr<AnimatorController> c;
    int go = -1;
};
// Idle (x = 0) -> Run (x = 10) on trigger "Go"; both loop over one second.
TwoStates IdleToRun(bool exitTime, float exit = 0.5f, float duration = 0) {
    // `exit` is a fraction of the state's pass and matters only when `exitTime` is true. A
    // duration of 0 switches without a fade.
    TwoStates t;
    t.c = MakeController({PoseX("Idle", 0), PoseX("Run", 10)});
    // Added before the transition is built, because the condition below stores this index.
    t.go = AddParameter(*t.c, "Go", AnimatorParameterType::Trigger);
    AnimatorTransition tr;
    // States are numbered in the order the clips were given, so 0 is Idle and 1 is Run.
    tr.from = 0;
    tr.to = 1;
    tr.conditions = {{t.go, AnimatorConditionMode::If, 0}};
    tr.hasExitTime = exitTime;
    tr.exitTime = exit;
    tr.duration = duration;
    t.c->transitions.push_back(tr);
    return t;
}

TEST_F(AnimatorTest, TriggerSwitchesStateAtOnceWithoutExitTime) {
    Animator* a = Make(IdleToRun(false).c);
    Frames(scene, 3, 0.1f);
    ASSERT_TRUE(a->IsInState("Idle"));
    a->SetTrigger("Go");
    // A trigger can be read like a bool and stays true until a transition takes it or it is reset.
    EXPECT_TRUE(a->GetBool("Go"));
    Frame(scene, 0.1f);
    EXPECT_TRUE(a->IsInState("Run"));
    EXPECT_FALSE(a->GetBool("Go")) << "a taken transition consumes its trigger";
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 10);
    // The frame that takes the trigger already shows the new pose, but its 0.1 s is not added to
    // the new state. The state starts to advance on the next frame.
    EXPECT_NEAR(a->normalizedTime(), 0, 1e-6) << "the new state starts at its beginning";
}

TEST_F(AnimatorTest, TriggerWithExitTimeWaitsForThatPointOfThePass) {
    struct Case {
        const char* what;
        int framesBeforeTrigger;  // frames of 0.1 s (a tenth of the state's pass)
        int framesStillIdle;      // after the trigger, frames that stay in Idle
    };
    // In the first case Idle stands at 0.1 when the trigger is set, stays through 0.2, 0.3 and
    // 0.4, and leaves at 0.5. In the second it is already at 0.7 and goes on the next frame, not
    // at 1.5. In the third it stands at 1.2, so the 0.5 point of that pass is still ahead.
    const Case cases[] = {
        {"trigger before the exit point waits for it", 1, 3},  // switches on the frame reaching 0.5
        {"trigger after the exit point goes at once", 7, 0},
        {"trigger in the second pass waits for its exit point", 12, 2},  // 1.3 -> 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Animator* a = Make(IdleToRun(true, 0.5f).c, c.what);
        Frames(scene, c.framesBeforeTrigger, 0.1f);
        a->SetTrigger("Go");
        // Checking each waiting frame catches a switch that comes too early, and the single frame
        // after the loop catches one that comes too late.
        for (int i = 0; i < c.framesStillIdle; ++i) {
            Frame(scene, 0.1f);
            EXPECT_TRUE(a->IsInState("Idle")) << "frame " << i;
        }
        Frame(scene, 0.1f);
        EXPECT_TRUE(a->IsInState("Run"));
        Destroy(&a->gameObject());
        scene.EndFrame();
    }
}

// Both calls come before a frame runs, so the transition must never see the trigger.
TEST_F(AnimatorTest, ResetTriggerCancelsAPendingSwitch) {
    Animator* a = Make(IdleToRun(false).c);
    a->SetTrigger("Go");
    a->ResetTrigger("Go");
    Frames(scene, 5, 0.1f);
    EXPECT_TRUE(a->IsInState("Idle"));
}

TEST_F(AnimatorTest, ExitTimeAloneLeavesAFinishedClipAndAnyStateTakesTriggersFromEveryState) {
    // Jump has no curves and lasts 0.25 s, so each 0.1 s frame moves it on by 0.4 of its pass.
    auto c = MakeController({PoseX("Idle", 0), MakeClip("Jump", 0.25f, false), PoseX("Hit", 3)});
    int jump = AddParameter(*c, "Jump", AnimatorParameterType::Trigger);
    int hit = AddParameter(*c, "Hit", AnimatorParameterType::Trigger);
    // It has no conditions, so the exit time alone lets it fire.
    AnimatorTransition back;  // Jump -> Idle when the jump is over
    back.from = 1;
    back.to = 0;
    back.hasExitTime = true;
    back.exitTime = 1;
    AnimatorTransition toJump;
    toJump.from = 0;
    toJump.to = 1;
    toJump.conditions = {{jump, AnimatorConditionMode::If, 0}};
    AnimatorTransition anyHit;
    anyHit.from = AnimatorTransition::kAnyState;
    anyHit.to = 2;
    anyHit.conditions = {{hit, AnimatorConditionMode::If, 0}};
    c->transitions = {back, toJump, anyHit};
    std::string err;
    // This controller is put together by hand, so its consistency is checked before behaviour is
    // tested on it.
    ASSERT_TRUE(c->Validate(err)) << err;

    Animator* a = Make(c);
    a->SetTrigger("Jump");
    // This frame enters Jump at 0, and the frames after it count from there.
    Frame(scene, 0.1f);
    EXPECT_TRUE(a->IsInState("Jump"));
    Frames(scene, 2, 0.1f);  // normalized 0.4, 0.8
    EXPECT_TRUE(a->IsInState("Jump"));
    Frame(scene, 0.1f);  // 1.2: past the end
    EXPECT_TRUE(a->IsInState("Idle"));

    a->SetTrigger("Hit");
    Frame(scene, 0.1f);
    EXPECT_TRUE(a->IsInState("Hit"));
    // Hit is already the current state and the AnyState transition leads back to it, so this
    // trigger has nothing to switch to.
    a->SetTrigger("Hit");
    Frames(scene, 3, 0.1f);
    EXPECT_TRUE(a->IsInState("Hit"));
    // Hit is entered at 0 and three frames bring it to 0.3. Had the second trigger restarted it,
    // the first of those frames would have put it back to 0 and it would stand at 0.2, so 0.25
    // tells the two apart.
    EXPECT_GT(a->normalizedTime(), 0.25f) << "an AnyState transition does not restart its own target";
    EXPECT_TRUE(a->GetBool("Hit")) << "an untaken trigger stays set";
}

TEST_F(AnimatorTest, CrossfadeBlendsTheTwoStatesOverItsDuration) {
    // The exit point of 0 has no effect here, because the exit time is switched off.
    Animator* a = Make(IdleToRun(false, 0, 0.2f).c);
    Frame(scene, 0.1f);
    a->SetTrigger("Go");
    Frame(scene, 0.1f);  // the fade starts: all Idle
    // During a fade the target already counts as the current state. Code that has to know whether
    // the old pose still shows needs IsInTransition.
    EXPECT_TRUE(a->IsInState("Run"));
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);
    Frame(scene, 0.1f);
    // Half of the 0.2 s fade has passed, so x is halfway between 0 and 10.
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 5);
    Frame(scene, 0.1f);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 10);
    EXPECT_FALSE(a->IsInTransition());
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndRestartsItUnknownNamesAreIgnored) {
    Animator* a = Make(IdleToRun(false).c);
    Frames(scene, 3, 0.1f);
    a->Play("Run");
    Frame(scene, 0.1f);
    EXPECT_TRUE(a->IsInState("Run"));
    // Play takes effect at once, so this frame's 0.1 s counts for Run. A state entered through a
    // trigger would still be at 0 here.
    EXPECT_NEAR(a->normalizedTime(), 0.1, 1e-5);
    a->Play("Run");
    // Playing the current state sends it back to its start without waiting for a frame.
    EXPECT_NEAR(a->normalizedTime(), 0, 1e-6);
    a->Play("NoSuchState");
    EXPECT_TRUE(a->IsInState("Run"));
    // The second argument is the starting point as a fraction of the pass.
    a->Play("Idle", 0.75f);
    EXPECT_NEAR(a->normalizedTime(), 0.75, 1e-6);
}

// ---- blending ------------------------------------------------------------------

// "Move": Standing (x = 0, no roll, 1 s) at Blend 0, Walk (x = 2, roll 40, 2 s) at Blend 1.
std::shared_ptr<AnimatorController> StandWalk() {
    // The clips differ in length as well as in pose, so the same controller can test both the
    // mixed pose and the mixed length.
    auto standing = MakeClip("Standing", 1, true,
                             {Curve("", AnimProperty::PositionX, Flat(0)), Curve("", AnimProperty::EulerZ, Flat(0))});
    auto walk = MakeClip("Walk", 2, true,
                         {Curve("", AnimProperty::PositionX, Flat(2)), Curve("", AnimProperty::EulerZ, Flat(40))});
    // MakeController gives each clip a state of its own, so a state that holds several motions is
    // built directly.
    auto c = std::make_shared<AnimatorController>();
    int blend = AddParameter(*c, "Blend", AnimatorParameterType::Float);
    AnimatorState move;
    move.name = "Move";
    move.blendParameter = blend;
    // Thresholds are written in rising order here; the file loader sorts them, but this controller
    // does not pass through it.
    move.motions = {{standing, 0}, {walk, 1}};
    c->states.push_back(move);
    return c;
}

TEST_F(AnimatorTest, BlendFloatMixesTheTwoClips) {
    // Pairs of Blend and expected x. Between the thresholds x is 2 x Blend, so 0.25 gives 0.5.
    // Values outside 0..1 hold the nearest clip, so -1 gives 0 and 3 gives 2.
    const std::pair<float, float> cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {1, 2}, {3, 2}};
    Animator* a = Make(StandWalk());
    // One animator takes all the values in turn, which also shows that a new Blend acts in full on
    // the next frame with no smoothing.
    for (auto [blend, x] : cases) {
        a->SetFloat("Blend", blend);
        Frame(scene, 0.1f);
        EXPECT_FLOAT_EQ(a->transform().localPosition().x, x) << "Blend " << blend;
    }
    a->SetFloat("Blend", 0.5f);
    Frame(scene, 0.1f);
    EXPECT_NEAR(glm::degrees(glm::angle(a->transform().localRotation())), 20, 1e-3) << "half way between 0 and 40";
}

TEST_F(AnimatorTest, BlendTreeRunsItsClipsInStepAtTheMixedLength) {
    Animator* a = Make(StandWalk());
    a->SetFloat("Blend", 0.5f);
    // At Standing's own length this would be 0.75 of a pass, and at Walk's 0.375.
    Frames(scene, 15, 0.05f);
    // Mixed length 0.5 x 1 s + 0.5 x 2 s = 1.5 s, so 0.75 s is half a pass.
    EXPECT_NEAR(a->normalizedTime(), 0.5, 1e-6);
}

TEST_F(AnimatorTest, BlendOverThreeMotionsMixesTheNeighbouringPair) {
    auto c = std::make_shared<AnimatorController>();
    int blend = AddParameter(*c, "Speed", AnimatorParameterType::Float);
    AnimatorState s;
    s.name = "Locomotion";
    s.blendParameter = blend;
    // 1.5 lies halfway between Walk at 1 and Run at 2, so x is (2 + 10) / 2 = 6 and Stand has no
    // share.
    s.motions = {{PoseX("Stand", 0), 0}, {PoseX("Walk", 2), 1}, {PoseX("Run", 10), 2}};
    c->states.push_back(s);
    Animator* a = Make(c);
    a->SetFloat("Speed", 1.5f);
    Frame(scene, 0.1f);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 6);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.5f);
}

// ---- speed and time ------------------------------------------------------------

TEST_F(AnimatorTest, PlaybackSpeedScalesTheAdvance) {
    struct Case {
        float animatorSpeed, stateSpeed, expectedX;
    };
    // Expected x is 0.25 s times both speeds, so 2 x 0.5 gives 0.25 again. A negative speed holds
    // the clip at its start and does not play it backwards.
    const Case cases[] = {{1, 1, 0.25f}, {2, 1, 0.5f}, {0.5f, 1, 0.125f}, {2, 0.5f, 0.25f}, {0, 1, 0}, {-3, 1, 0}};
    for (const Case& c : cases) {
        auto line = MakeClip("Line", 1, false, {Curve("", AnimProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1))});
        auto ctrl = MakeController({line});
        ctrl->states[0].speed = c.stateSpeed;
        Animator* a = Make(ctrl, "Speed" + std::to_string(c.animatorSpeed));
        a->speed = c.animatorSpeed;
        Frames(scene, 5, 0.05f);
        // The line rises from 0 to 1 over a one-second clip, so x and normalized time share one
        // expected value.
        EXPECT_NEAR(a->transform().localPosition().x, c.expectedX, 1e-5)
            << "speed " << c.animatorSpeed << " x state " << c.stateSpeed;
        EXPECT_NEAR(a->normalizedTime(), c.expectedX, 1e-5);
        Destroy(&a->gameObject());
        scene.EndFrame();
    }
}

TEST_F(AnimatorTest, NothingMovesOrFiresWhileTimeScaleIsZero) {
    auto line = MakeClip("Line", 1, false, {Curve("", AnimProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1))},
                         {Event(0.3f, "A")});
    auto c = IdleToRun(false, 0, 0.2f).c;  // for a crossfade that must not progress either
    // The Idle clip is swapped for one that moves and has an event, so a clock that kept running
    // would show up.
    c->states[0].clip = line;
    Animator* a = Make(c);
    Animator* ui = Make(MakeController({MakeClip("Fade", 1, false,
                                                 {Curve("", AnimProperty::PositionY, AnimationCurve::Linear(0, 0, 1, 1))})}),
                        "UnscaledPanel");
    ui->unscaledTime = true;
    Frames(scene, 2, 0.1f);
    a->SetTrigger("Go");
    Frame(scene, 0.1f);  // the fade starts
    // Taken with the fade under way, so the comparison below covers the mixed pose and not a
    // single clip.
    Vector3 before = a->transform().localPosition();
    float uiBefore = ui->transform().localPosition().y;

    Time::timeScale = 0;
    // Made during the freeze: not even its event at time 0 fires yet.
    Animator* late = Make(MakeController({MakeClip("Start", 1, false, {}, {Event(0, "B")})}), "Late");
    // Making "Late" moved `probe` to its object. That pointer is kept here and the first
    // animator's probe is fetched again.
    EventProbe* lateProbe = probe;
    probe = a->GetComponent<EventProbe>();
    Frames(scene, 30, 0.1f);
    EXPECT_TRUE(lateProbe->calls.empty());
    EXPECT_NEAR(late->normalizedTime(), 0, 1e-6);
    // Exact equality is meant: 30 frames may not shift the pose even slightly.
    EXPECT_EQ(a->transform().localPosition(), before);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_NEAR(a->normalizedTime(), 0, 1e-6);
    EXPECT_TRUE(probe->calls.empty());
    // The panel had run 0.3 s, so y was about 0.3. Three more seconds take its one-second clip to
    // the end at 1.
    EXPECT_GT(ui->transform().localPosition().y, uiBefore + 0.5f) << "an unscaled animator keeps running";

    Time::timeScale = 1;
    Frames(scene, 2, 0.1f);  // the 0.2 s fade runs again
    EXPECT_FALSE(a->IsInTransition());
    // The event at time 0 was held back, not lost: it fires once when time runs again.
    EXPECT_EQ(lateProbe->calls, (std::vector<std::string>{"B"}));
}

// ---- enabled state ---------------------------------------------------------------

TEST_F(AnimatorTest, DisabledAnimatorNeitherPosesNorFires) {
    auto line = MakeClip("Line", 1, false, {Curve("", AnimProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1))},
                         {Event(0, "A"), Event(0.5f, "B")});
    Animator* a = Make(MakeController({line}));
    // 7 is a value the curve cannot produce, so any pose written while disabled would be seen.
    a->transform().SetLocalPosition({7, 0, 0});
    a->SetEnabled(false);
    // One second covers both event times, 0 and 0.5.
    Frames(scene, 10, 0.1f);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 7);
    EXPECT_TRUE(probe->calls.empty());

    a->SetEnabled(true);
    Frames(scene, 3, 0.1f);
    // Playback begins at 0 on enabling. The second spent disabled is not caught up, or x would be
    // at the end of the line and B would have fired.
    EXPECT_NEAR(a->transform().localPosition().x, 0.3f, 1e-5);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"A"}));

    a->gameObject().SetActive(false);
    // These frames would carry the clip past 0.5 and fire B if the inactive object were still
    // running.
    Frames(scene, 5, 0.1f);
    EXPECT_NEAR(a->transform().localPosition().x, 0.3f, 1e-5) << "an inactive object is not posed";
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(AnimatorTest, ReenabledAnimatorRestartsInItsDefaultStateUnlessAskedToKeepIt) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep" : "restart");
        auto t = IdleToRun(false);
        Animator* a = Make(t.c, keep ? "Keep" : "Restart");
        a->keepStateOnDisable = keep;
        // The trigger frame enters Run at 0 and three more frames bring it to 0.3, a state and a
        // time that a restart would both lose.
        a->SetTrigger("Go");
        Frames(scene, 4, 0.1f);
        ASSERT_TRUE(a->IsInState("Run"));
        a->gameObject().SetActive(false);
        // No frame runs between switching off and on, so the restart comes from the switching
        // itself.
        a->gameObject().SetActive(true);
        EXPECT_EQ(a->IsInState("Run"), keep);
        EXPECT_NEAR(a->normalizedTime(), keep ? 0.3 : 0, 1e-5);
        Destroy(&a->gameObject());
        scene.EndFrame();
    }
}

// ---- what gets written -------------------------------------------------------------

TEST_F(AnimatorTest, OnlyAnimatedChannelsAreWrittenAndOthersFallBackToRest) {
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* arm = scene.CreateGameObject("Arm", &root->transform());
    GameObject* leg = scene.CreateGameObject("Leg", &root->transform());
    // The values a channel has before the animator first writes it are its rest values, here y = 2
    // for Arm.
    arm->transform().SetLocalPosition({1, 2, 3});
    leg->transform().SetLocalPosition({4, 5, 6});
    // Raise animates Arm's y; Rest animates nothing on it.
    auto raise = MakeClip("Raise", 1, true, {Curve("Arm", AnimProperty::PositionY, Flat(9))});
    // The path matches no object. Such a curve is passed over and does not disturb the rest of the
    // clip.
    auto rest = MakeClip("Rest", 1, true, {Curve("Missing/Path", AnimProperty::PositionX, Flat(1))});
    auto c = MakeController({raise, rest});
    Animator* a = root->AddComponent<Animator>();
    a->controller = c;
    Frame(scene, 0.1f);
    EXPECT_EQ(arm->transform().localPosition(), Vector3(1, 9, 3));
    arm->transform().SetLocalPosition({-5, 9, 3});  // game code moves an unanimated channel
    Frame(scene, 0.1f);
    EXPECT_EQ(arm->transform().localPosition(), Vector3(-5, 9, 3));
    // Rest leaves Arm's y alone, but the controller's other clip has written it, so y goes back to
    // 2 and does not stay at 9. No clip touches x, so it keeps the -5 set by game code.
    a->Play("Rest");
    Frame(scene, 0.1f);
    EXPECT_EQ(arm->transform().localPosition(), Vector3(-5, 2, 3)) << "y back at its rest value";
    EXPECT_EQ(leg->transform().localPosition(), Vector3(4, 5, 6));
}

// A fake interface element with an opacity.
class FadeProbe : public Component {
public:
    // Neither 0 nor 1, so going back to this value cannot be mistaken for a default or for the end
    // of the fade.
    float alpha = 0.25f;
};

TEST_F(AnimatorTest, AlphaCurvesDriveTheRegisteredHook) {
    RegisterType<FadeProbe>("AnimTestFadeProbe");
    // The animation code knows no interface types. It reads and writes opacity through this pair
    // of functions, found by the registered type name, and the casts hold only because that name
    // belongs to FadeProbe.
    AlphaTarget::Register(
        "AnimTestFadeProbe", [](const Component& c) { return static_cast<const FadeProbe&>(c).alpha; },
        [](Component& c, float a) { static_cast<FadeProbe&>(c).alpha = a; });
    GameObject* panel = scene.CreateGameObject("Panel");
    GameObject* label = scene.CreateGameObject("Label", &panel->transform());
    FadeProbe* fade = label->AddComponent<FadeProbe>();
    auto popIn = MakeClip("PopIn", 0.5f, false,
                          {Curve("Label", AnimProperty::Alpha, AnimationCurve::Linear(0, 0, 0.5f, 1)),
                           Curve("", AnimProperty::ScaleX, AnimationCurve::Linear(0, 0, 0.5f, 1.2f))});
    // It has no curves, so playing it shows what becomes of channels that only PopIn drives.
    auto idle = MakeClip("Idle", 1, true);
    Animator* a = panel->AddComponent<Animator>();
    a->controller = MakeController({popIn, idle});
    Frames(scene, 5, 0.05f);
    // Five frames of 0.05 s are half of the 0.5 s clip, which gives an alpha of 0.5 and a scale of
    // 0.6.
    EXPECT_NEAR(fade->alpha, 0.5f, 1e-5);
    EXPECT_NEAR(panel->transform().localScale().x, 0.6f, 1e-5);
    a->Play("Idle");
    Frame(scene, 0.1f);
    EXPECT_NEAR(fade->alpha, 0.25f, 1e-6) << "back to the alpha it had when bound";
}

}  // namespace
}  // namespace up
