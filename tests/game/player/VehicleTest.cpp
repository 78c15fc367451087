// Vehicles: upgrade colours, the glow pulse, the rider's states and the ramp
// jump with its landing reward; the flat UV projection of rider meshes.
#include "tests/game/player/PlayerFixture.h"

#include <algorithm>
#include <set>
#include <string>

#include "game/economy/Money.h"
#include "game/flow/Haptics.h"
#include "game/player/ApplyUV.h"
#include "game/player/Jumper.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/ui/Popup.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

// Ride spawns the player only when a test asks for it, so a test can first write saved values or
// set up the interface that the vehicle will meet.
class VehicleTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GameObject* managers = scene.CreateGameObject("Managers");
        world = PassiveOn<World>(managers);
        money = PassiveOn<Money>(managers);
        managers->AddComponent<Haptics>();
    }
    // The player's vehicle of type `t`, enabled; its first frame not yet run.
    Vehicle& Ride(VehicleType t) {
        // Each call spawns another player and points `movement` at it, so a test that loops gets a
        // vehicle whose first frame is still to come.
        movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
        movement->EnableVehicle(t);
        return *movement->currentVehicle;
    }
    World* world = nullptr;
    Money* money = nullptr;
    Movement* movement = nullptr;
};

// The colour changes at 3, 5 and 7 purchases and holds in between: 4 still shows red, and 9 stays
// on blue because there is no later step.
TEST_F(VehicleTest, UpgradeColoursShowAfterThreeFiveSevenPurchases) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    const Color* paint = nullptr;  // the paint the content gives
    // A null `shown` means that the vehicle must keep the colour it had before its first frame.
    struct Case { int bought; const Color* shown; } cases[] = {
        {0, paint}, {2, paint}, {3, &red}, {4, &red}, {5, &green}, {7, &blue}, {9, &blue}};
    for (const Case& c : cases) {
        // The count has to be in the store before the vehicle's first frame, because that is when
        // the saved colour is applied.
        store.SetInt("SkateboardVisualChangeIndex", c.bought);
        Vehicle& v = Ride(VehicleType::Skateboard);
        // Each entry pairs a colour with an index into `mats`. Index 5 is beyond the three
        // materials, so that entry must be passed over without touching memory outside the list.
        v.visualChanges = {{red, 0}, {green, 0}, {blue, 0}, {red, 5}};  // the last names no material: skipped
        ASSERT_EQ(v.mats.size(), 3u) << "paint, trim and accent";
        // Taken before the frame, as the material's colour may change during it.
        const Color before = v.mats[0]->color();
        Frame();
        EXPECT_EQ(v.mats[0]->color(), c.shown ? *c.shown : before) << c.bought << " bought";
    }
}

// The key is the type's name followed by "VisualChangeIndex", so every vehicle type keeps its own
// count. Changing either part would orphan counts that are already saved.
TEST_F(VehicleTest, EachPurchaseIsSavedUnderTheTypeName) {
    EXPECT_EQ(Vehicle::VisualChangeKey(VehicleType::Skateboard), "SkateboardVisualChangeIndex");
    EXPECT_EQ(Vehicle::VisualChangeKey(VehicleType::FuturisticJet), "FuturisticJetVisualChangeIndex");
    Vehicle& v = Ride(VehicleType::Skateboard);
    Frame();
    v.UpdateVisualChanges();
    v.UpdateVisualChanges();
    // The default of -1 tells a key that was never written from a count of zero. Two purchases
    // from an empty store give 2, both in the store and through the getter.
    EXPECT_EQ(store.GetInt("SkateboardVisualChangeIndex", -1), 2);
    EXPECT_EQ(v.GetVisualChangesIndex(), 2);
}

TEST_F(VehicleTest, GlowPulsePeaksAtFiveAndEndsAfterAQuarterSecond) {
    Vehicle& v = Ride(VehicleType::Humanoid);
    Frame();
    v.Glow();
    // Halfway through the quarter second, where the pulse is at its height.
    Run(0.125f);
    EXPECT_NEAR(v.mats[0]->GetFloat("_Bloom"), 5, 0.1f);
    EXPECT_TRUE(v.isGlowing);
    // 0.125 + 0.15 = 0.275 s, just past the end, where the bloom must be back at its resting value
    // of 1.
    Run(0.15f);
    EXPECT_FALSE(v.isGlowing);
    EXPECT_NEAR(v.mats[0]->GetFloat("_Bloom"), 1, 1e-4f);
}

TEST_F(VehicleTest, RiderStandsInTheMenuWalksOnTheRunAndFreezesAtAGate) {
    Vehicle& v = Ride(VehicleType::Humanoid);
    Frames(2);
    EXPECT_TRUE(v.manAnim->IsInState("Standing"));
    // The road is set moving before the rider walks, the same order in which RunTest starts a run.
    world->isMoving = true;
    v.StartWalking();
    Run(0.5f);
    EXPECT_TRUE(v.manAnim->IsInState("Walk"));
    EXPECT_FLOAT_EQ(v.manAnim->speed, 1);
    // The clips drive the rig's own bones: the legs swing.
    Transform* leg = v.manAnim->transform().Find("Hip/LegL");
    ASSERT_NE(leg, nullptr);
    // A quaternion component lies between -1 and 1, so starting from the opposite ends lets the
    // first sample replace both values.
    float lowest = 1, highest = -1;
    for (int i = 0; i < 50; ++i) {
        Frame();
        float x = leg->localRotation().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    // For a turn about x the component is the sine of half the angle, so a spread of 0.2 around
    // zero is a swing of about 23 degrees.
    EXPECT_GT(highest - lowest, 0.2f) << "a leg swing of tens of degrees";

    // The walk-to-sprint blend follows the speed across speedRange.
    Speed* speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
    // The middle of speedRange must come out as a blend of 0.5, halfway between walk and sprint.
    speed->actualSpeed = (v.speedRange.x + v.speedRange.y) / 2;
    Frame();
    EXPECT_NEAR(v.manAnim->GetFloat("Blend"), 0.5f, 0.02f);

    // The freeze shows in the same call, through an animator speed of 0. The unfrozen standing
    // state is checked only after a frame, when the animator has had a chance to change state.
    v.StartStanding(true);
    EXPECT_FLOAT_EQ(v.manAnim->speed, 0) << "an offer freezes the rider";
    v.StartStanding(false);
    Frame();
    EXPECT_TRUE(v.manAnim->IsInState("Standing"));
}

TEST_F(VehicleTest, RampJumpLandsAndPaysTheRampRewardWithAPopup) {
    Spawn("CameraPrefab");
    UIManager* ui = Spawn("UIPrefab")->GetComponent<UIManager>();
    ASSERT_TRUE(ui && ui->canvas);
    // From here on the test has to read the instance that receives the reward, not the one made in
    // SetUp.
    money = Money::instance.Get();  // the interface brings the scene's balance
    money->SetEnabled(false);
    Vehicle& v = Ride(VehicleType::Humanoid);
    Frame();
    movement->rampCoinReward = 10;
    money->currentMultiplier = 2.5f;
    std::set<std::string> sentences;
    float paid = 0;
    for (int jump = 0; jump < 8; ++jump) {
        v.Jump();
        // Each pass lasts one second: at 0.4 s the rider is high in the jump, and by 1.0 s he is
        // back on the ground and paid.
        Run(0.4f);
        EXPECT_GT(v.jumper->transform().localPosition().y, 1.5f) << "in the air";
        Run(0.6f);
        EXPECT_FLOAT_EQ(v.jumper->transform().localPosition().y, 0);
        // The balance is never reset, so the expected sum grows by 25 a landing and reaches 200
        // after the eighth; a reward paid twice or missed shows in the pass where it happens.
        paid += 25;
        EXPECT_FLOAT_EQ(money->money, paid) << "floor(2.5 x 10) a landing, no further multiplier";
        auto& popups = ui->canvas->transform().children();
        ASSERT_FALSE(popups.empty());
        // The newest popup is the last child of the canvas, so earlier ones that are still showing
        // do not matter.
        Popup* popup = popups.back()->gameObject().GetComponent<Popup>();
        ASSERT_TRUE(popup && popup->txtMain);
        sentences.insert(popup->txtMain->text);
    }
    // The set folds repeats: over the eight landings both phrases must turn up, and no other text
    // may.
    EXPECT_EQ(sentences, (std::set<std::string>{"Nice One! +25", "Wow! +25"})) << "either phrase, by chance";
    EXPECT_EQ(std::count(haptics.played.begin(), haptics.played.end(), HapticKind::Success), 8);
}

TEST_F(VehicleTest, JetColourWrapsAroundItsList) {
    Vehicle& v = Ride(VehicleType::FuturisticJet);
    Frame();
    ASSERT_FALSE(v.jetColors.empty()) << "the jet's colour textures come with its content";
    v.jetColors.clear();
    // Four separate one-pixel textures, compared below by identity; their contents play no part.
    for (int i = 0; i < 4; ++i) v.jetColors.push_back(Texture::FromPixels(1, 1, std::vector<uint8_t>(4, uint8_t(i)).data()));
    // Index 7 in a list of four wraps to 7 % 4 = 3, the last texture.
    v.UpdateJetColor(7);
    EXPECT_EQ(v.mr->material()->mainTexture(), v.jetColors[3]);
    Vehicle& board = *movement->vehicles[size_t(VehicleType::Skateboard)];
    // The skateboard gets the same list, so its vehicle type is the only reason left for the call
    // to change nothing.
    board.jetColors = v.jetColors;
    auto before = board.mr->material()->mainTexture();
    board.UpdateJetColor(1);
    EXPECT_EQ(board.mr->material()->mainTexture(), before) << "only the jet takes colour textures";
}

TEST_F(VehicleTest, FrontProjectionSpansTheMeshExtents) {
    Mesh mesh;
    mesh.SetVertices({{-0.3f, -1, 0}, {0, 0, 0}, {0.1f, 0.5f, 0}});
    ApplyUV::GenerateUV(mesh);
    ASSERT_EQ(mesh.uv().size(), 3u);
    // Each axis is scaled by its largest distance from the origin, not by the width of the mesh,
    // so the origin lands on 0.5. Here that is 0.3 in x: 0.1 / 0.6 + 0.5 = 0.6667. In y it is 1:
    // 0.5 / 2 + 0.5 = 0.75.
    EXPECT_NEAR(mesh.uv()[0].x, 0, 1e-5f);
    EXPECT_NEAR(mesh.uv()[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(mesh.uv()[2].x, 0.6667f, 1e-3f);
    EXPECT_NEAR(mesh.uv()[0].y, 0, 1e-5f);
    EXPECT_NEAR(mesh.uv()[2].y, 0.75f, 1e-5f);

    // The rider's own mesh: left to right across u, and up from its origin
    // (the feet) to the crown over the upper half of v.
    Vehicle& h = Ride(VehicleType::Humanoid);
    Frame();
    h.UpdateCharacterUVs();
    const Mesh& rider = *h.smr->sharedMesh;
    ASSERT_EQ(rider.uv().size(), size_t(rider.vertexCount()));
    // The limits start at the wrong ends of the 0 to 1 range, so the first vertex replaces them.
    float uLo = 1, uHi = 0, vLo = 1, vHi = 0;
    for (const Vector2& uv : rider.uv()) {
        uLo = std::min(uLo, uv.x), uHi = std::max(uHi, uv.x);
        vLo = std::min(vLo, uv.y), vHi = std::max(vHi, uv.y);
    }
    EXPECT_NEAR(uHi, 1, 1e-5f);
    EXPECT_NEAR(uLo, 1 - uHi, 0.02f) << "a rider about as wide on both sides";
    EXPECT_NEAR(vHi, 1, 1e-5f);
    EXPECT_NEAR(vLo, 0.5f, 0.02f) << "feet at the origin";

    // Both vertices have x = 0, so the scale in x would be a division by zero; the result must be
    // a plain 0, neither NaN nor the 0.5 that the origin gets elsewhere.
    Mesh flat;
    flat.SetVertices({{0, -1, 0}, {0, 1, 0}});
    ApplyUV::GenerateUV(flat);
    EXPECT_EQ(flat.uv()[0].x, 0);
    EXPECT_EQ(flat.uv()[1].x, 0) << "no x extent gives u = 0 everywhere";
}

}  // namespace
}  // namespace up::test
