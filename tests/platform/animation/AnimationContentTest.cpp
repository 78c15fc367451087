/*
 * Feeds JSON text to the clip and controller loaders and checks either what they build or how the
 * error line begins. Clip cases parse straight from a string, while controller cases go through
 * AssetCache over a temporary content directory, because a controller names its clips and those
 * names have to resolve to files. The content directory and both asset caches are shared by the
 * whole process, so the fixture swaps and clears them before a test and again after it. One test
 * goes further and plays a loaded controller through a template and a scene. The last one leaves
 * the temporary directory and loads the game's own content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "AnimTestUtil.h"
#include "platform/content/ContentLoader.h"

namespace up {
namespace {

using namespace animtest;
using nlohmann::json;
namespace fs = std::filesystem;

// The parse flags let json::parse throw on malformed text and skip comments. Only faults in
// well-formed JSON reach `err`, so the texts given to this helper must be valid JSON even where
// the clip is wrong. The clip takes its name from the path passed here, which gives "Test".
std::shared_ptr<AnimationClip> ParseClip(const std::string& text, std::string& err) {
    return AnimationClip::FromJson(json::parse(text, nullptr, true, true), "animations/Test.json", err);
}

// One clip holds both spellings of a curve (a list of [time, value] pairs, and an object with keys
// and tangents) and both spellings of a rotation key. The quaternion is written x, y, z, w, so [0,
// 0.7071068, 0, 0.7071068] is 90 degrees about y.
TEST(AnimationClipJson, ReadsCurvesRotationsAndEvents) {
    std::string err;
    auto clip = ParseClip(R"({
        "loop": true,
        "curves": [
            {"path": "Hip/LegL", "property": "localEulerAngles.x", "curve": [[0, 30], [0.5, -30], [1, 30]]},
            {"property": "localPosition.y", "curve": {"keys": [{"time": 0, "value": 0, "in": 0, "out": 4}, {"time": 0.5, "value": 1}]}},
            {"path": "Head", "property": "localRotation",
             "keys": [{"time": 0, "euler": [0, 0, 0]}, {"time": 2, "quaternion": [0, 0.7071068, 0, 0.7071068]}]},
            {"path": "Panel", "property": "alpha", "curve": [[0, 0], [0.25, 1]]}
        ],
        "events": [{"time": 1.5, "function": "B"}, {"time": 0.5, "function": "Say", "string": "hi"}]
    })", err);
    ASSERT_TRUE(clip) << err;
    EXPECT_EQ(clip->name, "Test");
    EXPECT_TRUE(clip->loop);
    // The text gives no length. The curves end at 1, 0.5, 2 and 0.25 s and the later event is at
    // 1.5 s, so the rotation key at 2 s decides.
    EXPECT_FLOAT_EQ(clip->length, 2) << "length defaults to the latest key or event";
    ASSERT_EQ(clip->bindings.size(), 4u);
    EXPECT_EQ(clip->bindings[0].path, "Hip/LegL");
    EXPECT_EQ(clip->bindings[0].property, AnimProperty::EulerX);
    EXPECT_FLOAT_EQ(clip->bindings[0].Evaluate(0.5f), -30);
    // A curve without a path gets the empty path, which the animator tests use for the animator's
    // own object.
    EXPECT_EQ(clip->bindings[1].path, "");
    EXPECT_EQ(clip->bindings[2].property, AnimProperty::Rotation);
    // Half way between no turn and 90 degrees about y.
    Quaternion mid = clip->bindings[2].EvaluateRotation(1);
    EXPECT_NEAR(glm::degrees(glm::angle(mid)), 45, 1e-3);
    // The axis may point up or down y, so only its size along y is checked.
    EXPECT_NEAR(std::abs(glm::normalize(glm::axis(mid)).y), 1, 1e-5);
    EXPECT_EQ(clip->bindings[3].property, AnimProperty::Alpha);
    ASSERT_EQ(clip->events.size(), 2u);
    // The text lists the event at 1.5 s first, so finding "Say" (0.5 s) at index 0 proves the
    // sort.
    EXPECT_EQ(clip->events[0].function, "Say") << "events are sorted by time";
    EXPECT_TRUE(clip->events[0].hasStringParameter);
    EXPECT_EQ(clip->events[0].stringParameter, "hi");
    // The flag tells an event with no text from one that carries a text.
    EXPECT_FALSE(clip->events[1].hasStringParameter);
}

// The loader gives back null and a message with a path down to the field, such as
// curves[0].keys[0].quaternion, so that a content author can find the spot. Each text here is
// valid JSON with a wrong clip in it.
TEST(AnimationClipJson, ErrorsNameTheFileAndTheField) {
    struct Case {
        const char* text;
        const char* expected;  // the whole error line starts with the file
    };
    // A misspelt field is an error and is not ignored. With only a key at time 0 the default
    // length would be 0, so the length must then be written out. The case with an empty first
    // curve and a bad second one shows that the earlier fault is the one reported, and the case
    // after it shows that the index follows the curve at fault.
    const Case cases[] = {
        {R"({"lenght": 1})", "animations/Test.json: lenght: unknown field"},
        {R"({"length": -1})", "animations/Test.json: length: expected a length above 0 seconds"},
        {R"({"length": "long"})", "animations/Test.json: length: expected a number"},
        {R"({"curves": [{"property": "localPosition.y", "curve": [[0, 0]]}]})",
         "animations/Test.json: length: missing (every key is at time 0"},
        {R"({"length": 1, "curves": [{"property": "localPos.x", "curve": [[0, 1]]}]})",
         "animations/Test.json: curves[0].property: unknown property 'localPos.x'"},
        {R"({"length": 1, "curves": [{"property": "alpha"}]})", "animations/Test.json: curves[0].curve: missing"},
        {R"({"length": 1, "curves": [{}, {"property": "alpha", "curve": [[0, "x"]]}]})",
         "animations/Test.json: curves[0].property: missing"},
        {R"({"length": 1, "curves": [{"property": "alpha", "curve": [[0, 1]]}, {"property": "alpha", "curve": [[0, "x"]]}]})",
         "animations/Test.json: curves[1].curve: "},
        {R"({"length": 1, "curves": [{"path": "A", "property": "localEulerAngles.y", "curve": [[0, 1]]},
                                      {"path": "A", "property": "localRotation", "keys": [{"time": 0, "euler": [0, 0, 0]}]}]})",
         "animations/Test.json: curves[1]: 'A' has both euler curves and rotation keys"},
        {R"({"length": 1, "curves": [{"property": "localRotation", "keys": [{"time": 0, "quaternion": [0, 0, 0, 0]}]}]})",
         "animations/Test.json: curves[0].keys[0].quaternion: a rotation needs a non-zero quaternion"},
        {R"({"length": 1, "curves": [{"property": "localRotation", "keys": [{"time": 0}]}]})",
         "animations/Test.json: curves[0].keys[0]: expected either \"euler\""},
        {R"({"length": 1, "events": [{"time": 2, "function": "Land"}]})",
         "animations/Test.json: events[0].time: outside the clip (0..1 s)"},
        {R"({"length": 1, "events": [{"time": 0.5}]})", "animations/Test.json: events[0].function: missing"},
        {R"({"length": 1, "events": [{"time": 0.5, "function": "Say", "string": 3}]})",
         "animations/Test.json: events[0].string: expected a text"},
        {R"([1, 2])", "animations/Test.json: expected an object"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a message left by the case before cannot satisfy the
        // check.
        std::string err;
        EXPECT_FALSE(ParseClip(c.text, err)) << c.text;
        // rfind with position 0 matches only at the start of the string, so this is a "starts
        // with" test and the message may go on after the expected part.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err;
    }
}

// Points content loading at an empty directory of its own, which each test fills through Write.
// Assets are then asked for by name, as the game does it.
class AnimationContentDir : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("up_anim_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "animations");
        // Must be read before Set replaces it, since TearDown puts this value back.
        saved = ContentDir::Get();
        ContentDir::Set(dir.string());
        // A name loaded earlier in this process would be answered from the cache, and the file
        // written by the test would not be read.
        AssetCache<AnimationClip>::Clear();
        AssetCache<AnimatorController>::Clear();
    }
    // The caches are cleared again because clips made here, such as "Walk", could otherwise be
    // handed to a later test that asks for the game's asset of the same name.
    void TearDown() override {
        ContentDir::Set(saved);
        AssetCache<AnimationClip>::Clear();
        AssetCache<AnimatorController>::Clear();
        fs::remove_all(dir);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next line loads it. Writing a name again replaces the file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / "animations" / name) << text; }

    fs::path dir;
    std::string saved;
};

TEST_F(AnimationContentDir, ClipFilesLoadByNameAndBrokenFilesSayWhy) {
    Write("Wave.json", R"({"length": 1, // comments are allowed
                           "curves": [{"path": "Arm", "property": "localEulerAngles.z", "curve": [[0, 0], [1, 90]]}]})");
    // The text stops in the middle of the list. Through the cache this comes back as null and a
    // message, whereas ParseClip would throw.
    Write("Broken.json", R"({"length": 1, "curves": [)");
    std::string err;
    auto wave = AssetCache<AnimationClip>::Get("Wave", err);
    ASSERT_TRUE(wave) << err;
    EXPECT_EQ(wave->name, "Wave");
    // Compares the pointers: a second Get has to return the same clip object, not an equal copy.
    EXPECT_EQ(AssetCache<AnimationClip>::Get("Wave", err), wave) << "loaded once and shared";

    EXPECT_FALSE(AssetCache<AnimationClip>::Get("Broken", err));
    EXPECT_EQ(err.rfind("animations/Broken.json: malformed JSON", 0), 0u) << err;
    // A file that does not exist gets its own message, with both the name asked for and the path
    // tried.
    EXPECT_FALSE(AssetCache<AnimationClip>::Get("Nope", err));
    EXPECT_EQ(err, "no animation clip 'Nope' (animations/Nope.json)");
}

TEST_F(AnimationContentDir, ControllerFilesBuildStatesBlendTreesAndTransitions) {
    Write("Stand.json", R"({"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "curve": [[0, 0]]}]})");
    Write("Walk.json", R"({"length": 1, "loop": true, "curves": [{"property": "localPosition.x", "curve": [[0, 2]]}]})");
    // The order in this text is deliberately unhelpful: the default state is listed second, the
    // motions run from high threshold to low, and the AnyState transition comes last. The checks
    // below hold only if names are resolved and the lists are sorted.
    Write("Rider.controller.json", R"({
        "parameters": [{"name": "Blend", "type": "Float", "default": 0.5}, {"name": "Walk", "type": "Trigger"}],
        "defaultState": "Standing",
        "states": [
            {"name": "Moving", "blend": "Blend",
             "motions": [{"clip": "anim:Walk", "threshold": 1}, {"clip": "anim:Stand", "threshold": 0}]},
            {"name": "Standing", "clip": "anim:Stand"}
        ],
        "transitions": [
            {"from": "Standing", "to": "Moving", "trigger": "Walk", "duration": 0.25},
            {"from": "AnyState", "to": "Standing", "conditions": [{"parameter": "Blend", "mode": "Less", "threshold": -1}]}
        ]
    })");
    std::string err;
    auto c = AssetCache<AnimatorController>::Get("Rider", err);
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->name, "Rider");
    EXPECT_EQ(c->defaultState, c->FindState("Standing"));
    const AnimatorState& moving = c->states[size_t(c->FindState("Moving"))];
    ASSERT_TRUE(moving.isBlendTree());
    EXPECT_EQ(moving.motions[0].clip->name, "Stand") << "motions sorted by threshold";
    // Index 1 is "Standing", which names the same clip as the lower motion of "Moving".
    EXPECT_EQ(moving.motions[0].clip, c->states[1].clip) << "clips are shared assets";
    ASSERT_EQ(c->transitions.size(), 2u);
    EXPECT_EQ(c->transitions[0].from, AnimatorTransition::kAnyState) << "AnyState transitions are checked first";

    // Built from a template, with the default Blend of 0.5 mixing x = 0 and x = 2.
    Scene scene;
    // The clock is shared by the process, so it is reset before frames are run.
    Time::Reset();
    // The template refers to the controller by name, so the files written above are what the
    // Animator ends up playing.
    auto def = ContentLoader::CompileTemplate(
        json::parse(R"({"name": "Rider", "components": [{"type": "Animator", "controller": "controller:Rider", "speed": 1}]})"),
        "prefabs/Rider.json");
    GameObject* go = BuildFromDef(scene, *def, nullptr);
    Animator* a = go->GetComponent<Animator>();
    ASSERT_TRUE(a);
    a->SetTrigger("Walk");
    // The trigger frame starts the fade at zero and three more frames add 0.3 s, which is past
    // 0.25 s. The AnyState transition stays out of it because Blend is 0.5, not below -1.
    Frames(scene, 4, 0.1f);  // the trigger frame, then the 0.25 s fade
    EXPECT_TRUE(a->IsInState("Moving"));
    // The fade is over, so only the blend counts: 0.5 x 0 + 0.5 x 2 = 1.
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 1);
}

TEST_F(AnimationContentDir, ControllerErrorsNameTheFileAndTheField) {
    // Gives "anim:Stand" something to resolve to, so the cases that use it fail for their own
    // reason and not for a lost clip.
    Write("Stand.json", R"({"length": 1})");
    struct Case {
        const char* text;
        const char* expected;
    };
    // Two forms of message appear. Faults in a field carry its path, such as states[0].clip.
    // Faults in how parts fit together name the state or transition, such as "state 'A'" for equal
    // thresholds or "transition A -> A" for a mode that the parameter's type does not allow.
    const Case cases[] = {
        {R"({"states": []})", "animations/Bad.controller.json: states: expected at least one state"},
        {R"({"states": [{"name": "A", "clip": "anim:Nope"}]})",
         "animations/Bad.controller.json: states[0].clip: no animation clip 'Nope'"},
        {R"({"states": [{"name": "A", "clip": "Stand"}]})",
         "animations/Bad.controller.json: states[0].clip: expected \"anim:Name\""},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "animations/Bad.controller.json: defaultState: no state 'B'"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "animations/Bad.controller.json: state 'A': a second state"},
        {R"({"parameters": [{"name": "Go", "type": "Trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "B", "trigger": "Go"}]})",
         "animations/Bad.controller.json: transitions[0].to: no state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": "Go"}]})",
         "animations/Bad.controller.json: transitions[0].trigger: no parameter 'Go'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "animations/Bad.controller.json: transitions[0]: transition A -> A: needs a trigger, a condition or an exit time"},
        {R"({"parameters": [{"name": "Speed", "type": "Float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Speed", "mode": "If"}]}]})",
         "animations/Bad.controller.json: transitions[0]: transition A -> A: parameter 'Speed' (Float) cannot use mode If"},
        {R"({"parameters": [{"name": "On", "type": "Bool"}], "states": [{"name": "A", "blend": "On", "motions": [{"clip": "anim:Stand", "threshold": 0}]}]})",
         "animations/Bad.controller.json: state 'A': a blend needs a Float parameter"},
        {R"({"parameters": [{"name": "B", "type": "Float"}], "states": [{"name": "A", "blend": "B",
             "motions": [{"clip": "anim:Stand", "threshold": 0}, {"clip": "anim:Stand", "threshold": 0}]}]})",
         "animations/Bad.controller.json: state 'A': blend thresholds must be distinct"},
        {R"({"parameters": [{"name": "Go", "type": "Number"}], "states": [{"name": "A"}]})",
         "animations/Bad.controller.json: parameters[0].type: expected Float, Bool or Trigger"},
    };
    for (const Case& c : cases) {
        Write("Bad.controller.json", c.text);
        // Each case rewrites the same file, so the cache is emptied to make Get read the new text.
        // The clip cache can stay, since Stand.json does not change.
        AssetCache<AnimatorController>::Clear();
        std::string err;
        EXPECT_FALSE(AssetCache<AnimatorController>::Get("Bad", err)) << c.text;
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << "got: " << err;
    }
}

// An error two files down, from template to controller to missing clip, has to surface with the
// outer and the inner path. CompileTemplate reports by throwing, unlike AssetCache::Get, which
// fills an error string.
TEST_F(AnimationContentDir, ATemplateNamingABrokenControllerFailsWithTheTemplatePath) {
    Write("Bad.controller.json", R"({"states": [{"name": "A", "clip": "anim:Nope"}]})");
    try {
        ContentLoader::CompileTemplate(
            json::parse(R"({"name": "Rider", "components": [{"type": "Animator", "controller": "controller:Bad"}]})"),
            "prefabs/Rider.json");
        // Reached only if CompileTemplate returned without throwing.
        FAIL() << "expected a content error";
    } catch (const std::exception& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("prefabs/Rider.json"), std::string::npos) << what;
        EXPECT_NE(what.find("animations/Bad.controller.json: states[0].clip: no animation clip 'Nope'"), std::string::npos)
            << what;
    }
}

// Every clip and controller the game ships loads without error.
TEST(ShippedAnimations, AllLoad) {
    fs::path anims = fs::path(UPSHIFT_SOURCE_DIR) / "content" / "animations";
    // The skip leaves the test before the content directory is changed, so there is nothing to
    // restore.
    if (!fs::exists(anims)) GTEST_SKIP() << "no content/animations";
    // There is no fixture here, so the directory is saved and restored by hand. The checks below
    // are EXPECTs, which do not leave the test early and skip the restore.
    std::string saved = ContentDir::Get();
    ContentDir::Set((fs::path(UPSHIFT_SOURCE_DIR) / "content").string());
    int count = 0;
    for (auto& entry : fs::directory_iterator(anims)) {
        std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".json") continue;
        std::string err;
        const std::string suffix = ".controller.json";
        bool ok;
        // stem() drops only the last extension and would turn "Rider.controller.json" into
        // "Rider.controller". Controllers are therefore recognised by the whole suffix, which is
        // cut off by hand to get the name "Rider".
        if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
            ok = AssetCache<AnimatorController>::Get(file.substr(0, file.size() - suffix.size()), err) != nullptr;
        else
            ok = AssetCache<AnimationClip>::Get(entry.path().stem().string(), err) != nullptr;
        EXPECT_TRUE(ok) << err;
        ++count;
    }
    ContentDir::Set(saved);
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace up
