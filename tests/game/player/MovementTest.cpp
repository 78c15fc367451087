// The controller: steering and yaw from the drag, the start-of-run gesture,
// contacts by tag, vehicle switches and the launch strength.
#include "tests/game/player/PlayerFixture.h"

#include <cmath>
#include <limits>

#include "game/economy/Money.h"
#include "game/economy/VehicleButton.h"
#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/player/Jumper.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "game/world/World.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"

namespace up::test {
namespace {

// Drives the controller of a real player prefab in a headless scene: a test injects pointer states
// or hands over a collider, lets frames pass, then reads the vehicle's local x and yaw, the
// jumper's animation, the haptics or the money. SetUp puts the managers in place before it spawns
// the player, and picks a vehicle before the first frame. Press and Release only set the pointer,
// so a Frame or Run has to follow before the controller reacts. Gates such as isMoving, canMove
// and the popup flag are plain fields that the tests flip directly.
class MovementTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Managers the controller asks, without their own frame work.
        GameObject* managers = scene.CreateGameObject("Managers");
        manager = PassiveOn<Manager>(managers);
        world = PassiveOn<World>(managers);
        money = PassiveOn<Money>(managers);
        managers->AddComponent<Haptics>();
        player = Spawn("PlayerPrefab");
        movement = player->GetComponent<Movement>();
        // The helpers below dereference currentVehicle without a check, so a vehicle is chosen
        // before any test body runs.
        movement->VehicleSetup();
        Frame();
    }
    // Looks up currentVehicle on each call, so after EnableVehicle or VehicleSetup it gives the
    // new vehicle, while a reference kept from before the switch stays with the old one.
    Vehicle& vehicle() { return *movement->currentVehicle; }
    float x() { return vehicle().transform().localPosition().x; }
    // Yaw of the model measured from its half turn, -180..180.
    float yaw() { return Movement::WrapDegrees(vehicle().transform().localEulerAngles().y - 180); }
    // A second Press without a Release between them is a drag of the same finger, not a new press;
    // y stays at 400 throughout.
    void Press(float px) { Pointer::Inject(true, px, 400); }
    void Release(float px) { Pointer::Inject(false, px, 400); }
    bool JumperJumping() { return vehicle().jumper->anim->IsInState("Jump"); }
    // The list of played haptics grows over a whole test, so a check on a single contact has to
    // compare the count before and after it.
    int HapticCount(HapticKind k) { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }

    Manager* manager = nullptr;
    World* world = nullptr;
    Money* money = nullptr;
    GameObject* player = nullptr;
    Movement* movement = nullptr;
};

TEST_F(MovementTest, HalfScreenDragAsksThreeUnitsAndSettlesAtTheRange) {
    // Screen 540 px wide: a drag of 270 px is half the width = 3 units.
    struct Case { float xRange, settles; } cases[] = {{5, 3}, {2, 2}};
    for (const Case& c : cases) {
        vehicle().xRange = c.xRange;
        // The first case leaves the vehicle at x 3, and a release does not bring it back, so the
        // second case would otherwise start off centre.
        vehicle().transform().SetLocalPosition({0, 0, 0});
        Press(100);
        // The press gets a frame of its own so that 100 becomes the start of the drag. The later
        // move to 370 is then 270 px, or 270 / 540 * 6 = 3 units.
        Frame();
        Press(370);  // a move while held
        // The vehicle eases towards its target, so two seconds pass before x is compared with the
        // resting value.
        Run(2);
        EXPECT_NEAR(x(), c.settles, 1e-3f) << "xRange " << c.xRange;
        Release(370);
        Frame();
    }
}

TEST_F(MovementTest, PressOverInterfaceSteersOnlyAfterLeavingItMeasuredFromThePress) {
    vehicle().xRange = 5;
    manager->mouseOverUI = true;
    Press(100);
    Frame();
    Press(370);
    Run(1);
    EXPECT_FLOAT_EQ(x(), 0) << "no steering while over a blocking element";
    // Had the drag been measured from where the finger left the element, 370, the offset would be
    // 0; from the press at 100 it is the full 3 units.
    manager->mouseOverUI = false;  // still held, now off the element
    Run(2);
    EXPECT_NEAR(x(), 3, 1e-3f) << "the drag counts from where the finger went down";
}

TEST_F(MovementTest, ReleasingKeepsTheSideAndTheYawRelaxesToStraight) {
    Press(100);
    Frame();
    Press(300);
    // Six frames catch the vehicle while it is still moving sideways, which is when the model is
    // turned; once x has settled there would be little yaw left to see.
    Frames(6);
    EXPECT_GT(std::fabs(yaw()), 2.0f) << "sideways motion turns the model";
    EXPECT_LE(std::fabs(yaw()), vehicle().maxLookAngle);
    // Lets x come to rest first, so that the exact comparison after the release shows only what
    // the release does.
    Run(1);
    float settled = x();
    Release(300);
    Run(2);
    EXPECT_FLOAT_EQ(x(), settled);
    EXPECT_NEAR(yaw(), 0, 0.01f);
    EXPECT_NEAR(vehicle().transform().localEulerAngles().y, 180, 0.01f) << "model keeps its half turn";
}

TEST_F(MovementTest, LookTargetsWrapIntoHalfTurns) {
    // The result keeps +180 as it is instead of turning it into -180. Large inputs wrap in one go:
    // 1e9 is 280 past a whole number of turns, which becomes -80.
    struct Case { float in, out; } cases[] = {{190, -170}, {-190, 170}, {725, 5}, {180, 180}, {-45, -45}, {1e9f, std::remainder(1e9f, 360.0f)}};
    for (const Case& c : cases) EXPECT_NEAR(Movement::WrapDegrees(c.in), c.out, 1e-3f) << c.in;
    // An infinite angle has no remainder, so it counts as straight ahead and no NaN gets into the
    // rotation.
    EXPECT_EQ(Movement::WrapDegrees(std::numeric_limits<float>::infinity()), 0);
}

TEST_F(MovementTest, MovedFingerWhileHoldingNeedsOnePercentOrHalfASecond) {
    // The distance limit is exclusive: 5.4 px is exactly 1 % and does not count, 6.5 px does.
    // Either limit is enough alone, so a still finger counts once half a second has passed.
    struct Case { const char* name; float movePx; float holdSeconds; bool expected; } cases[] = {
        {"1 % of 540 px at once", 5.4f, 0, false},
        {"1.2 % at once", 6.5f, 0, true},
        {"still for 0.45 s", 0, 0.45f, false},
        {"still for 0.55 s", 0, 0.55f, true},
        {"short tap, 0.5 % over 0.2 s", 2.7f, 0.2f, false},
    };
    for (const Case& c : cases) {
        Press(200);
        Frame();
        Press(200 + c.movePx);
        Run(c.holdSeconds);
        // With the frame after the press this adds two frames to the hold: 0.45 s becomes about
        // 0.48 s, still under the half second.
        Frame();
        EXPECT_EQ(movement->MovedFingerWhileHolding(), c.expected) << c.name;
        Release(200 + c.movePx);
        // The release has to be seen before the next case presses, or that press would continue
        // this hold.
        Frames(2);
    }
}

// Asks the controller in its own Update, which runs before the controller's
// (it is created first), as the game's manager does in the frame the finger
// goes down.
class EarlyAsker : public Component {
public:
    Movement* movement = nullptr;
    // Keeps the answer from the last frame the finger was down; Update returns early once it is
    // up, so a release does not clear it.
    bool lastAnswer = false;
    // Shows that the question really was asked in the very frame of a press, which is the case
    // under test.
    int askedOnPress = 0;
    void Update() override {
        if (!movement || !Pointer::held) return;
        lastAnswer = movement->MovedFingerWhileHolding();
        if (Pointer::pressedThisFrame) ++askedOnPress;
    }
};

TEST_F(MovementTest, APressIsMeasuredFromItselfEvenWhenAskedBeforeTheControllerRuns) {
    // A new player made after the asker, so the asker runs first.
    Destroy(player);
    Frame();
    EarlyAsker* asker = scene.CreateGameObject("Asker")->AddComponent<EarlyAsker>();
    // The fixture's movement pointer belonged to the destroyed player, so the rest of the test
    // works with m.
    Movement* m = Spawn("PlayerPrefab")->GetComponent<Movement>();
    m->VehicleSetup();
    asker->movement = m;
    Frame();
    Press(100);
    // One second is past the half-second limit, which leaves a true answer behind for the next
    // press to overturn.
    Run(1);
    EXPECT_TRUE(asker->lastAnswer) << "a long hold";
    Release(100);
    Frames(2);
    Press(400);  // far from the last press, in the frame the finger goes down
    Frame();
    EXPECT_EQ(asker->askedOnPress, 2);
    // Measured from the old press at 100, the finger would be 300 px away, over half the screen,
    // and the answer would be true.
    EXPECT_FALSE(asker->lastAnswer) << "measured from this press, not the previous one";
    // 40 px from the press at 400 is about 7 % of the width, well over the 1 % limit.
    Press(440);
    Frame();
    EXPECT_TRUE(asker->lastAnswer) << "then the drag counts from it";
    Release(440);
    Frame();
}

TEST_F(MovementTest, VehicleOverrideRidesTheNamedVehicleAndLeavesTheSaveAlone) {
    std::string error;
    EXPECT_FALSE(Movement::SetVehicleOverride("Spaceship", error));
    EXPECT_NE(error.find("Spaceship"), std::string::npos);
    EXPECT_NE(error.find("FuturisticJet"), std::string::npos) << "the line lists the names";
    EXPECT_FALSE(Movement::vehicleOverride);
    ASSERT_TRUE(Movement::SetVehicleOverride("Rocket", error));
    // The save names a different vehicle from the override, so the type that ends up being ridden
    // shows which of them won.
    store.SetInt("CurrentVehicle", 3);
    movement->VehicleSetup();
    EXPECT_EQ(vehicle().type, VehicleType::Rocket);
    EXPECT_EQ(store.GetInt("CurrentVehicle", -1), 3) << "the save is not touched";
    // The override is static and outlives the fixture, so it is cleared here both to let the save
    // count again and to keep it out of later tests.
    Movement::vehicleOverride.reset();
    movement->VehicleSetup();
    EXPECT_EQ(vehicle().type, VehicleType::Skateboard);
}

// Contacts are delivered as the physics step does: the other collider.
Collider& MakeTagged(Scene& scene, const char* tag, float x) {
    GameObject* go = scene.CreateGameObject(tag);
    go->tag = tag;
    go->transform().SetPosition({x, 0, 0});
    return *go->AddComponent<BoxCollider>();
}

TEST_F(MovementTest, RampJumpsOnTheSignedSideTest) {
    world->isMoving = true;
    struct Case { float vehicleRightOfRamp; bool jumps; } cases[] = {
        {0.4f, true}, {0.6f, false}, {0.5f, false}, {-3.0f, true}, {0, true}};
    for (const Case& c : cases) {
        // No frame runs in this loop, so a jump from the previous case would still be playing and
        // would pass for a new one.
        vehicle().jumper->anim->Play("Grounded");
        int before = HapticCount(HapticKind::MediumImpact);
        // The ramp is placed relative to the vehicle: at 0.4 it stands 0.4 to the left. The limit
        // is exclusive and one-sided, so 0.5 is refused while -3 still jumps.
        movement->OnTriggerEnter(MakeTagged(scene, "Ramp", x() - c.vehicleRightOfRamp));
        EXPECT_EQ(JumperJumping(), c.jumps) << "vehicle " << c.vehicleRightOfRamp << " right of the ramp";
        EXPECT_EQ(HapticCount(HapticKind::MediumImpact) - before, c.jumps ? 1 : 0);
    }
}

TEST_F(MovementTest, RampIgnoredWhileTheRideIsHeldOrTheRoadStands) {
    Collider& ramp = MakeTagged(scene, "Ramp", 0);
    world->isMoving = false;
    movement->OnTriggerEnter(ramp);
    EXPECT_FALSE(JumperJumping()) << "road stopped";
    // Each block is lifted before the next is set, so every refusal has a single cause.
    world->isMoving = true;
    movement->canMove = false;
    movement->OnTriggerEnter(ramp);
    EXPECT_FALSE(JumperJumping()) << "held by an offer";
    money->offlineEarningsPopupActive = true;
    movement->canMove = true;
    movement->OnTriggerEnter(ramp);
    EXPECT_FALSE(JumperJumping()) << "popup open";
}

TEST_F(MovementTest, CoinCountsOnlyOnAMovingRoadWithoutPopup) {
    Collider& coin = MakeTagged(scene, "Coin", 0);
    movement->OnTriggerEnter(coin);  // menu: road stopped
    EXPECT_EQ(money->money, 0);
    world->isMoving = true;
    money->offlineEarningsPopupActive = true;
    movement->OnTriggerEnter(coin);
    EXPECT_EQ(money->money, 0);
    money->offlineEarningsPopupActive = false;
    money->currentMultiplier = 3;
    movement->OnTriggerEnter(coin);
    EXPECT_EQ(money->money, 3) << "one coin times the coin multiplier";
    // A single pulse after three contacts means the two refused coins gave no haptic either.
    EXPECT_EQ(HapticCount(HapticKind::LightImpact), 1);
}

TEST_F(MovementTest, TriggerOfTheVehicleReachesTheController) {
    // A ramp's trigger box overlapping the rider: the physics step reports it
    // to the player's body object, where Movement lives.
    world->isMoving = true;
    GameObject* ramp = scene.CreateGameObject("Ramp");
    ramp->tag = "Ramp";
    ramp->transform().SetPosition({0, 0.5f, 0});
    auto* box = ramp->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 1, 1};
    // Nothing calls OnTriggerEnter here; the frames have to run the physics step that finds the
    // overlap and delivers it.
    Frames(3);
    EXPECT_TRUE(JumperJumping());
}

TEST_F(MovementTest, VehicleNumbersAndTheSwitchEvent) {
    EXPECT_EQ(movement->GetCurrentVehicleNumber(), 1);
    Spawn("SpeedPrefab")->GetComponent<Speed>()->currentSpeed = 12.5f;
    // Drops whatever was recorded during setup, so the one event counted below comes from the
    // switch.
    analytics.events.clear();
    movement->EnableVehicle(VehicleType::FuturisticJet);
    EXPECT_EQ(movement->GetCurrentVehicleNumber(), 25);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0],
              (RecordedAnalyticsEvent{AnalyticsEvent::LevelCompleted, 1, "Speed_12.5", ""}))
        << "numbered by the vehicle being left";
    for (const Ref<Vehicle>& v : movement->vehicles)
        EXPECT_EQ(v->gameObject().activeSelf(), v->type == VehicleType::FuturisticJet) << ToString(v->type);
}

TEST_F(MovementTest, SwitchKeepsTheSideWithinTheNewRange) {
    Vehicle& next = *movement->vehicles[size_t(VehicleType::Hoverboard)];
    next.xRange = 1.5f;
    for (float from : {1.8f, -1.8f, 0.7f}) {
        // Each pass starts again from the Humanoid, so every switch enters the Hoverboard from
        // another vehicle.
        movement->EnableVehicle(VehicleType::Humanoid);
        // Sets x directly, past any steering limit. 1.8 and -1.8 end at the nearer edge of the new
        // range, 1.5 and -1.5, while 0.7 is kept.
        vehicle().transform().SetLocalPosition({from, 0, 0});
        movement->EnableVehicle(VehicleType::Hoverboard);
        EXPECT_FLOAT_EQ(x(), std::clamp(from, -1.5f, 1.5f)) << "from " << from;
    }
}

TEST_F(MovementTest, SavedVehicleIsRestoredAndABadSaveRidesTheFirst) {
    store.SetInt("CurrentVehicle", 3);
    movement->VehicleSetup();
    EXPECT_EQ(vehicle().type, VehicleType::Skateboard);
    // No vehicle has this number, so the setup falls back to the first one instead of indexing
    // past the list.
    store.SetInt("CurrentVehicle", 99);
    movement->VehicleSetup();
    EXPECT_EQ(vehicle().type, VehicleType::Humanoid);
}

TEST_F(MovementTest, SwitchMovesTheReadoutOntoTheNewJumper) {
    Speed* speed = Spawn("SpeedPrefab")->GetComponent<Speed>();
    movement->EnableVehicle(VehicleType::Skateboard);
    Transform& display = *speed->speedDisplay;
    EXPECT_EQ(display.parent(), &vehicle().jumper->transform());
    EXPECT_FLOAT_EQ(display.localPosition().x, 0);
    EXPECT_NEAR(display.position().y, 0, 1e-4f) << "the world point keeps its height: the rider's feet";
}

TEST_F(MovementTest, EveryUnlockSellsTheNextTypeAndTheLastPriceIsTheFallback) {
    // Stops one short of the end, because the last vehicle has no next type to sell.
    for (int i = 0; i + 1 < kVehicleTypeCount; ++i)
        EXPECT_EQ(movement->vehicles[size_t(i)]->vConfig.type, VehicleType(i + 1)) << ToString(VehicleType(i));
    Vehicle& bicycle = *movement->vehicles[size_t(VehicleType::Bicycle)];
    bicycle.vConfig.type = VehicleType::Humanoid;  // a stale value is put right when the vehicle is created
    movement->EnableVehicle(VehicleType::Bicycle);
    EXPECT_EQ(bicycle.vConfig.type, VehicleType::Scooter);
    // A vehicle's config holds the price of the one after it, so the last price is stored on the
    // last but one.
    const Vehicle& beforeLast = *movement->vehicles[size_t(VehicleType::Rocket)];
    EXPECT_GT(beforeLast.vConfig.cost, 0);
    EXPECT_FLOAT_EQ(movement->GetVehicleCost(), float(beforeLast.vConfig.cost))
        << "no vehicle button in the scene: the price of the last unlock";

    GameObject* hidden = scene.CreateGameObject("HiddenButton");
    hidden->AddComponent<VehicleButton>()->cost = 111;
    hidden->SetActive(false);
    EXPECT_FLOAT_EQ(movement->GetVehicleCost(), float(beforeLast.vConfig.cost)) << "a hidden button does not count";
    scene.CreateGameObject("Button")->AddComponent<VehicleButton>()->cost = 4200;
    EXPECT_FLOAT_EQ(movement->GetVehicleCost(), 4200) << "the unlock button on screen sets the price";
}

TEST_F(MovementTest, LaunchForceStaysWithinItsBounds) {
    const float maxWorld = 120;  // 80 % of it is 96 mph
    movement->launchForceActivationCurve = AnimationCurve::Linear(0, 0, 1, 1);
    // With a linear curve the force runs from 120 at 10 mph to 700 at 96. At 53 mph it is (53 -
    // 10) / (96 - 10) = 0.5, so 120 + 0.5 * 580 = 410; speeds outside the span get the nearer end.
    struct Case { float speed, force; } linear[] = {{0, 120}, {10, 120}, {53, 410}, {96, 700}, {300, 700}};
    for (const Case& c : linear) EXPECT_NEAR(movement->LaunchForce(c.speed, maxWorld), c.force, 1e-3f) << c.speed;

    // A curve beyond 0..1 counts as its nearer end.
    movement->launchForceActivationCurve = AnimationCurve::Constant(0, 1, 1.5f);
    EXPECT_FLOAT_EQ(movement->LaunchForce(50, maxWorld), 700);
    movement->launchForceActivationCurve = AnimationCurve::Constant(0, 1, -0.5f);
    EXPECT_FLOAT_EQ(movement->LaunchForce(50, maxWorld), 120);
}

}  // namespace
}  // namespace up::test
