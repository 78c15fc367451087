// Trigger overlaps: each begun overlap is reported once, on both sides, to
// the collider's object and its body's object, and never for colliders that
// are gone.
#include "PhysicsFixture.h"

using namespace up;
using namespace up::test;

namespace {

// Moves its object along z at a constant speed in every fixed step.
struct Slider : Component {
    float speed = 0;  // units per second
    void FixedUpdate() override { transform().Translate(Vector3(0, 0, speed * Time::deltaTime)); }
};

// Destroys whatever it touches, at the end of the frame or at once.
struct Collector : Component {
    bool immediately = false;
    int calls = 0;
    void OnTriggerEnter(Collider& other) override {
        ++calls;
        if (immediately) gameObject().scene().DestroyImmediate(&other.gameObject());
        else gameObject().scene().Destroy(&other.gameObject());
    }
};

// Counts calls into a counter that outlives it.
struct Tally : Component {
    int* count = nullptr;
    void OnTriggerEnter(Collider&) override { ++*count; }
};

struct SweepCase {
    const char* name;
    bool bodyMoves;      // else the road of triggers moves toward the body
    bool bodyIsTrigger;  // else the body's collider is solid
};

class TriggerSweep : public PhysicsTest, public ::testing::WithParamInterface<SweepCase> {};

}  // namespace

TEST_P(TriggerSweep, EachTriggerIsEnteredExactlyOnceAtSixtyUnitsPerSecond) {
    const SweepCase& p = GetParam();
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, /*kinematic=*/true);
    BoxCollider* playerBox = AddBox(player, {1, 1, 2.5f}, p.bodyIsTrigger);  // each overlap lasts 3 to 4 steps
    auto* playerLog = player->AddComponent<TriggerLog>();

    GameObject* road = Make("Road", {0, 0, 0});
    std::vector<TriggerLog*> logs;
    for (int i = 0; i < 100; ++i) {
        BoxCollider* c = StaticBox("Coin" + std::to_string(i), {0, 0, 3.0f + 4.0f * i}, {1, 1, 1}, 0, true,
                                   &road->transform());
        logs.push_back(c->gameObject().AddComponent<TriggerLog>());
    }
    auto* slider = (p.bodyMoves ? player : road)->AddComponent<Slider>();
    slider->speed = p.bodyMoves ? 60.0f : -60.0f;  // one unit per step

    Frames(420);  // 400 units to pass the last one, and some

    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(logs[size_t(i)]->others.size(), 1u) << "trigger " << i;
        EXPECT_EQ(logs[size_t(i)]->others[0].Get(), playerBox);
    }
    ASSERT_EQ(playerLog->names.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(playerLog->names[size_t(i)], "Coin" + std::to_string(i));
    EXPECT_EQ(world().stats().triggerPairs, 0);  // all passed
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerSweep,
                         ::testing::Values(SweepCase{"BodyMovesTrigger", true, true},
                                           SweepCase{"RoadMovesTrigger", false, true},
                                           SweepCase{"RoadMovesSolidBody", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TriggerCallsReachTheBodysObjectAndTheCollidersChildObject) {
    // The player: a kinematic body on the root, the trigger on a child vehicle.
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, true);
    auto* onBody = player->AddComponent<TriggerLog>();
    auto* disabled = player->AddComponent<TriggerLog>();
    disabled->SetEnabled(false);
    GameObject* vehicle = Make("Vehicle", {0, 0, 0}, &player->transform());
    BoxCollider* vehicleBox = AddBox(vehicle, {1, 1, 2}, true);
    auto* onVehicle = vehicle->AddComponent<TriggerLog>();
    GameObject* spare = Make("Spare", {0, 0, 0}, &player->transform());
    AddBox(spare, {1, 1, 2}, true);
    auto* onSpare = spare->AddComponent<TriggerLog>();
    spare->SetActive(false);  // an inactive vehicle takes no part

    BoxCollider* coin = StaticBox("Coin", {0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 0, true);
    auto* onCoin = coin->gameObject().AddComponent<TriggerLog>();

    Frames(3);

    ASSERT_EQ(onBody->others.size(), 1u);
    EXPECT_EQ(onBody->others[0].Get(), coin);
    ASSERT_EQ(onVehicle->others.size(), 1u);
    EXPECT_EQ(onVehicle->others[0].Get(), coin);
    ASSERT_EQ(onCoin->others.size(), 1u);
    EXPECT_EQ(onCoin->others[0].Get(), vehicleBox);  // the other collider, not the body
    EXPECT_TRUE(disabled->others.empty());
    EXPECT_TRUE(onSpare->others.empty());
    EXPECT_EQ(vehicleBox->attachedRigidbody(), player->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, TwoStaticTriggersNeverReportEachOther) {
    BoxCollider* a = StaticBox("A", {0, 0, 0}, {1, 1, 1}, 0, true);
    StaticBox("B", {0, 0, 0.5f}, {1, 1, 1}, 0, true);
    auto* log = a->gameObject().AddComponent<TriggerLog>();
    Frames(3);
    EXPECT_TRUE(log->others.empty());
}

TEST_F(PhysicsTest, ADestroyedColliderGetsNoFurtherCallsAndANewOneInItsPlaceIsEntered) {
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, true);
    AddBox(player, {1, 1, 1}, true);
    auto* collector = player->AddComponent<Collector>();

    BoxCollider* coin = StaticBox("Coin", {0, 0, 0.2f}, {1, 1, 1}, 0, true);
    Ref<GameObject> coinRef(&coin->gameObject());

    Frame();
    EXPECT_EQ(collector->calls, 1);
    EXPECT_FALSE(coinRef);  // removed at the end of that frame
    Frames(5);
    EXPECT_EQ(collector->calls, 1);

    // A new collider where the old one was is a new overlap.
    StaticBox("Coin2", {0, 0, 0.2f}, {1, 1, 1}, 0, true);
    Frames(3);
    EXPECT_EQ(collector->calls, 2);
    EXPECT_EQ(world().stats().colliders, 1);
}

TEST_F(PhysicsTest, ACollidersSideIsSkippedOnceTheOtherSideDestroyedIt) {
    // The player's collector runs first (it was made first) and destroys the
    // coin: the coin's own components hear nothing, now or later.
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, true);
    AddBox(player, {1, 1, 1}, true);
    auto* collector = player->AddComponent<Collector>();
    BoxCollider* coin = StaticBox("Coin", {0, 0, 0.2f}, {1, 1, 1}, 0, true);
    int coinHeard = 0;  // outlives the coin
    coin->gameObject().AddComponent<Tally>()->count = &coinHeard;

    Frames(3);
    EXPECT_EQ(collector->calls, 1);
    EXPECT_EQ(coinHeard, 0);
}

TEST_F(PhysicsTest, DestroyingImmediatelyInsideACallbackIsSafe) {
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, true);
    AddBox(player, {2, 1, 2}, true);
    auto* collector = player->AddComponent<Collector>();
    collector->immediately = true;
    for (int i = 0; i < 3; ++i) {
        BoxCollider* c = StaticBox("Coin" + std::to_string(i), {0.5f * float(i - 1), 0, 0}, {0.4f, 0.4f, 0.4f}, 0, true);
        c->gameObject().AddComponent<TriggerLog>();
    }
    Frames(4);
    EXPECT_EQ(collector->calls, 3);  // every coin once, though each was freed at once
    EXPECT_EQ(world().stats().colliders, 1);
}

TEST_F(PhysicsTest, DestroyingTheBodyMidOverlapEndsItsCalls) {
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, true);
    AddBox(player, {1, 1, 1}, true);
    auto* slider = player->AddComponent<Slider>();
    slider->speed = 30;
    BoxCollider* coin = StaticBox("Long", {0, 0, 5}, {1, 1, 10}, 0, true);
    auto* coinLog = coin->gameObject().AddComponent<TriggerLog>();
    StaticBox("Next", {0, 0, 14}, {1, 1, 1}, 0, true)->gameObject().AddComponent<TriggerLog>();

    Frames(2);
    ASSERT_EQ(coinLog->others.size(), 1u);
    scene.Destroy(player);
    Frames(40);  // the player would have reached "Next"
    EXPECT_EQ(coinLog->others.size(), 1u);
    EXPECT_EQ(world().stats().bodies, 0);
    EXPECT_EQ(world().stats().triggerPairs, 0);
}

TEST_F(PhysicsTest, ATriggerDisabledAndEnabledAgainWhileOverlappingIsEnteredAgain) {
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, true);
    AddBox(player, {1, 1, 1}, true);
    auto* log = player->AddComponent<TriggerLog>();
    BoxCollider* gate = StaticBox("Gate", {0, 0, 0}, {1, 1, 1}, 0, true);

    Frames(3);
    EXPECT_EQ(log->others.size(), 1u);
    gate->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(log->others.size(), 1u);
    gate->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(log->others.size(), 2u);
}

TEST_F(PhysicsTest, CoinsCollectedOneByOneOffAMovingSegmentEachReportThemselves) {
    // The player removes each coin it touches; the segment carries the rest
    // on. Every call must name the coin that was really touched.
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, true);
    AddBox(player, {1, 1, 1}, true);
    auto* collector = player->AddComponent<Collector>();
    auto* seen = player->AddComponent<TriggerLog>();
    GameObject* segment = Make("Segment", {0, 0, 0});
    StaticBox("Road", {0, -0.5f, 30}, {4, 1, 60}, 0, false, &segment->transform());
    for (int i = 0; i < 12; ++i)
        StaticBox("Coin" + std::to_string(i), {0, 0, 3.0f + 3.0f * float(i)}, {0.5f, 0.5f, 0.5f}, 0, true,
                  &segment->transform());
    scene.Destroy(segment->transform().Find("Coin4")->gameObject().GetComponent<BoxCollider>());  // a gap
    auto* slider = segment->AddComponent<Slider>();
    slider->speed = -30;

    Frames(100);
    std::vector<std::string> expected{"Road"};
    for (int i = 0; i < 12; ++i)
        if (i != 4) expected.push_back("Coin" + std::to_string(i));
    EXPECT_EQ(seen->names, expected);
    EXPECT_EQ(collector->calls, 12);  // the road too: it is destroyed on the first touch
}

TEST_F(PhysicsTest, ACoinPulledTowardThePlayerIsEnteredWhereItIsNow) {
    // A magnet pulls the coin off its place on the segment, one step at a time.
    GameObject* player = Make("Player", {3, 0, 0});
    AddBody(player, true);
    AddBox(player, {1, 1, 1}, true);
    auto* log = player->AddComponent<TriggerLog>();
    GameObject* segment = Make("Segment", {0, 0, 0});
    StaticBox("Near", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, true, &segment->transform());
    BoxCollider* coin = StaticBox("Pulled", {0, 0, 0.5f}, {0.5f, 0.5f, 0.5f}, 0, true, &segment->transform());
    Frames(3);
    EXPECT_TRUE(log->others.empty());
    for (int i = 0; i < 40 && log->others.empty(); ++i) {
        coin->transform().Translate({0.1f, 0, 0});
        Frame();
    }
    ASSERT_EQ(log->names, (std::vector<std::string>{"Pulled"}));
    // Entered once its edge passed the player's: x beyond 3 - 0.5 - 0.25.
    EXPECT_GT(coin->transform().position().x, 2.25f);
    EXPECT_LT(coin->transform().position().x, 2.40f);
    Frames(5);
    EXPECT_EQ(log->names.size(), 1u);
}
