// The controllers the game ships, driven as the game drives them.
#include <gtest/gtest.h>

#include <filesystem>

#include "AnimTestUtil.h"

namespace up {
namespace {

using namespace animtest;

class ShippedControllers : public ::testing::Test {
protected:
    // The content directory is global to the process, so the old one is kept here and put back in
    // TearDown; otherwise later tests would load from the wrong place.
    void SetUp() override {
        Time::Reset();
        RegisterTestTypes();
        saved = ContentDir::Get();
        ContentDir::Set((std::filesystem::path(UPSHIFT_SOURCE_DIR) / "content").string());
    }
    void TearDown() override { ContentDir::Set(saved); }
    // Returns null when loading fails, after recording the error text. A function with a return
    // value cannot use ASSERT, so callers must check the pointer before using it.
    std::shared_ptr<AnimatorController> Load(const std::string& name) {
        std::string err;
        auto c = AssetCache<AnimatorController>::Get(name, err);
        EXPECT_TRUE(c) << err;
        return c;
    }
    Scene scene;
    std::string saved;
};

// Stands in for the game's jumper: counts landings.
class LandingProbe : public Component {
public:
    // Registers the method under its name, which lets the controller's content call it without
    // knowing this type.
    static void Reflect(Reflector<LandingProbe>& r) { r.Method("LandJump", &LandingProbe::LandJump); }
    void LandJump() { ++landings; }
    int landings = 0;
};

TEST_F(ShippedControllers, JumperJumpsOnceLandsOnceAndComesBackToRest) {
    auto c = Load("Jumper");
    ASSERT_TRUE(c);
    RegisterType<LandingProbe>("AnimTestLandingProbe");
    GameObject* jumper = scene.CreateGameObject("Jumper");
    LandingProbe* probe = jumper->AddComponent<LandingProbe>();
    Animator* a = jumper->AddComponent<Animator>();
    a->controller = c;
    // Read before any jump, so the test can ask for a return to the starting state without fixing
    // that state's name.
    std::string rest = a->currentStateName();
    Frames(scene, 10);
    EXPECT_EQ(jumper->transform().localPosition(), Vector3(0, 0, 0));

    for (int jump = 1; jump <= 2; ++jump) {
        a->Play("Jump");
        float highest = 0;
        // The cap of 180 frames, 3 seconds, turns a jump that never ends into a failed state check
        // below instead of a hang.
        for (int i = 0; i < 180 && a->IsInState("Jump"); ++i) {
            Frame(scene, 1.0f / 60);
            highest = std::max(highest, jumper->transform().localPosition().y);
        }
        EXPECT_GT(highest, 0.5f) << "the jump leaves the ground";
        EXPECT_EQ(a->currentStateName(), rest);
        // The extra half second gives a late or doubled landing time to show. The probe is not
        // reset between jumps, so the count must be 1 after the first and 2 after the second.
        Frames(scene, 30);
        EXPECT_EQ(probe->landings, jump) << "one landing per jump";
        EXPECT_NEAR(jumper->transform().localPosition().y, 0, 1e-5);
    }
}

class OpacityProbe : public Component {
public:
    float alpha = 1;
};

TEST_F(ShippedControllers, PopupPopsInWithOvershootAndOutOnItsTrigger) {
    auto c = Load("UIPopup");
    ASSERT_TRUE(c);
    RegisterType<OpacityProbe>("AnimTestOpacityProbe");
    // Gives the animation a getter and setter for this component's opacity, looked up by the
    // registered type name. The casts rely on that name belonging to OpacityProbe alone.
    AlphaTarget::Register(
        "AnimTestOpacityProbe", [](const Component& k) { return static_cast<const OpacityProbe&>(k).alpha; },
        [](Component& k, float v) { static_cast<OpacityProbe&>(k).alpha = v; });
    GameObject* popup = scene.CreateGameObject("Popup");
    popup->transform().SetLocalScale(Vector3(0));  // made at size 0, as coin popups are
    OpacityProbe* group = popup->AddComponent<OpacityProbe>();
    Animator* a = popup->AddComponent<Animator>();
    a->controller = c;
    // The peak is tracked over the whole second because the overshoot is gone by the end, when the
    // scale has settled at 1.
    float largest = 0;
    for (int i = 0; i < 60; ++i) {
        Frame(scene, 1.0f / 60);
        largest = std::max(largest, popup->transform().localScale().x);
    }
    EXPECT_GT(largest, 1.02f) << "a little overshoot";
    EXPECT_NEAR(popup->transform().localScale().x, 1, 1e-4);
    EXPECT_NEAR(group->alpha, 1, 1e-4);
    // The popup is at full size and opacity here, so the zeros expected below have to come from
    // the closing animation.
    a->SetTrigger("Out");
    Frames(scene, 60);
    EXPECT_NEAR(popup->transform().localScale().x, 0, 1e-4);
    EXPECT_NEAR(group->alpha, 0, 1e-4);
}

}  // namespace
}  // namespace up
