// The road as World builds and streams it: environments, start segments,
// per-frame movement and removal, the finish segment and the level length.
#include <algorithm>
#include <cmath>
#include <set>

#include "game/finish/Goal.h"
#include "game/flow/Haptics.h"
#include "game/ui/UIManager.h"
#include "game/world/Skybox.h"
#include "game/world/Treadmill.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

// Drives a World frame by frame and checks the road it keeps in currentSegments: laid out from one
// length behind the origin, moved by the speed, trimmed at the back, extended at the front and
// closed by a finish segment. Tests write speed, vehicle type and tutorial choice before the World
// is built, because the first segments and the level length are settled then. RunUntil then sets
// the road moving and steps frames until a condition holds. Tests that loop over cases destroy the
// World and run one more frame, so that the next case starts without the old one.
class RoadStreaming : public WorldFixture {
protected:
    // Runs frames with the road moving at `actual` mph until `done` or `maxFrames`.
    template <class Fn>
    int RunUntil(World* w, float actual, int maxFrames, Fn done) {
        w->isMoving = true;
        speed->actualSpeed = actual;
        for (int i = 0; i < maxFrames; ++i) {
            // The condition is tested before each frame, so the result is the number of frames
            // run, 0 if it holds at once. A condition met by the very last frame still returns
            // maxFrames, so callers check the condition itself rather than the count. The road is
            // left moving at the given speed.
            if (done()) return i;
            Frame();
        }
        return maxFrames;
    }
};

TEST_F(RoadStreaming, EnvironmentFollowsTheLevelIndex) {
    // Two levels share an environment and five environments repeat: level index 23 gives 23 / 2 =
    // 11, and 11 % 5 = 1. Index 10 is the first to wrap back to 0.
    struct Case {
        int level, environment;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 0}, {11, 0}, {23, 1}};
    for (const Case& c : cases) {
        World* w = MakeWorld(c.level);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->currentLevelIndex, c.level);
        EXPECT_EQ(w->environmentIndex(), c.environment) << "level index " << c.level;
        Destroy(&w->gameObject());
        Frame();
    }
}

TEST_F(RoadStreaming, ANegativeSavedLevelPlaysTheFirstLevel) {
    World* w = MakeWorld(-3);
    // The index itself is raised to 0, not just the environment derived from it, so later uses of
    // currentLevelIndex start from a valid level.
    EXPECT_EQ(w->currentLevelIndex, 0);
    EXPECT_EQ(w->environmentIndex(), 0);
}

TEST_F(RoadStreaming, FreshRoadIsSegmentCountSegmentsOneLengthApart) {
    World* w = MakeBuiltWorld(2);
    Frame();  // the scene's start segments go at the end of the frame
    const float L = w->segmentLength;
    ASSERT_EQ(int(w->currentSegments.size()), w->segmentCount);
    for (size_t i = 0; i < w->currentSegments.size(); ++i) {
        // Segment 0 lies one length behind the origin and segment 1 starts at it, so the last of n
        // segments starts at L x (n - 2). zPos and the transform must agree, since the road logic
        // reads one and the scene shows the other.
        EXPECT_FLOAT_EQ(w->currentSegments[i]->zPos, -L + L * float(i));
        EXPECT_FLOAT_EQ(w->currentSegments[i]->transform().localPosition().z, w->currentSegments[i]->zPos);
    }
    for (const Ref<Segment>& s : w->startSegments) EXPECT_FALSE(s) << "start segments are removed";
}

TEST_F(RoadStreaming, TutorialRoadKeepsTheStartSegmentsFirst) {
    World* w = MakeBuiltWorld(0, true);
    const float L = w->segmentLength;
    ASSERT_EQ(w->startSegments.size(), 3u);
    ASSERT_GE(w->currentSegments.size(), 4u);
    // No frame runs before these checks. The scene's own three segments are taken into the road as
    // they stand, and zPos is filled from where each was placed, so they need not sit on the grid
    // of a fresh road.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w->currentSegments[i], w->startSegments[i]);
        EXPECT_FLOAT_EQ(w->currentSegments[i]->zPos, w->startSegments[i]->transform().localPosition().z);
    }
    // Fresh segments continue one length after the last start segment, up to
    // the same far end as a fresh road.
    for (size_t i = 3; i < w->currentSegments.size(); ++i)
        EXPECT_FLOAT_EQ(w->currentSegments[i]->zPos, w->currentSegments[i - 1]->zPos + L);
    // The start segments fix the phase of the grid, so the last position is not known exactly. It
    // must fall in a window one length wide, from L x (n - 2) up to but not including L x (n - 1).
    EXPECT_LT(w->currentSegments.back()->zPos, L * float(w->segmentCount - 1));
    EXPECT_GE(w->currentSegments.back()->zPos, L * float(w->segmentCount - 2));
}

TEST_F(RoadStreaming, GetStageWrapsAroundTheStageList) {
    World* w = MakeWorld(0);
    ASSERT_EQ(w->stages.size(), 5u);
    EXPECT_EQ(w->GetStage(2).segmentPrefab, w->stages[2].segmentPrefab);
    EXPECT_EQ(w->GetStage(5).segmentPrefab, w->stages[0].segmentPrefab);
    // The index wraps by the list size: 7 % 5 = 2. For -1 the C++ remainder is -1, so a plain %
    // would index before the list; the expected stage is 4, the last one.
    EXPECT_EQ(w->GetStage(7).segmentPrefab, w->stages[2].segmentPrefab);
    EXPECT_EQ(w->GetStage(-1).segmentPrefab, w->stages[4].segmentPrefab);
    // An empty list would make the wrap divide by zero, so this case has to be answered before the
    // remainder is taken.
    w->stages.clear();
    EXPECT_FALSE(w->GetStage(3).segmentPrefab) << "no stages: an empty stage, not a crash";
}

TEST_F(RoadStreaming, SegmentColorIsBlackUntilATemplateIsChosen) {
    World* w = MakeWorld(6);  // neon
    EXPECT_EQ(w->GetCurrentSegmentColor(), Color::Black());
    // MakeWorld alone leaves the road unbuilt. Generating the start segments is what chooses the
    // template and fills w->prefab, from which the colour is read.
    w->GenerateStartSegments(false);
    ASSERT_TRUE(w->prefab);
    EXPECT_EQ(w->GetCurrentSegmentColor(), w->prefab->popuptextCol);
    EXPECT_NE(w->GetCurrentSegmentColor(), Color::Black());
    // The readable template copy is never part of the road.
    for (const Ref<Segment>& s : w->currentSegments) EXPECT_NE(s, w->prefab);
    // The copy exists for reading its fields, so it has to stay inactive: an active one would
    // appear as an extra piece of road that is neither moved nor removed with the others.
    EXPECT_FALSE(w->prefab->gameObject().activeInHierarchy());
}

TEST_F(RoadStreaming, SetUpShowsTheLevelTheSkyTheNextLookAndTheProgress) {
    UIManager* ui = scene.CreateGameObject("UI")->AddComponent<UIManager>();
    ui->SetEnabled(false);
    auto image = [&](const char* name) { return Ref<Image>(scene.CreateGameObject(name)->AddComponent<Image>()); };
    ui->previewBG = image("previewBG");
    ui->previewRoad = image("previewRoad");
    ui->img_BehindBanner = image("img_BehindBanner");
    ui->stageProgressFill = image("stageProgressFill");
    ui->txt_CurrentStage = Ref<Text>(scene.CreateGameObject("txt_CurrentStage")->AddComponent<Text>());

    struct Case {
        int level;
        Color banner;
    } cases[] = {{3, Color(0.33f, 0.33f, 0.33f, 1)},  // desert, light label: grey banner
                 {4, Color::White()}};                  // snow, black label: white banner
    for (const Case& c : cases) {
        // The previous case leaves actualSpeed at 36. It is reset before building because the fill
        // is compared with exactly 0 below.
        speed->actualSpeed = 0;  // set-up happens standing still
        World* w = MakeBuiltWorld(c.level);
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        EXPECT_EQ(ui->txt_CurrentStage->text, "Level " + std::to_string(c.level + 1));
        Skybox* sky = w->GetComponent<Skybox>();
        EXPECT_EQ(RenderSettings::skybox, sky->skyboxes[size_t(w->environmentIndex())]);
        // The preview shows the environment after the current one: level index 3 is environment 1,
        // so the colours come from stage 2. This instance serves only as a source for the expected
        // colours and is destroyed with the case.
        GameObject* next = Instantiate(w->GetStage(w->environmentIndex() + 1).segmentPrefab);
        EXPECT_EQ(ui->previewBG->color, next->GetComponent<Segment>()->previewBGCol);
        EXPECT_EQ(ui->previewRoad->color, next->GetComponent<Segment>()->previewRoadCol);
        EXPECT_EQ(ui->img_BehindBanner->color, c.banner);
        EXPECT_EQ(ui->stageProgressFill->fillAmount, 0.0f);

        w->isMoving = true;
        speed->actualSpeed = 36;
        for (int i = 0; i < 60; ++i) Frame();
        EXPECT_NEAR(ui->stageProgressFill->fillAmount, w->milesProgressed / w->thisLevelLength, 1e-6f);
        // Sixty default frames make one second, so 36 mph adds 36 / 3600 = 0.01 miles. The fill is
        // that distance divided by the level length.
        EXPECT_NEAR(w->milesProgressed, 36.0f / 3600.0f, 1e-5f);
        Destroy(&w->gameObject());
        Destroy(next);
        Frame();
    }
}

TEST_F(RoadStreaming, RoadSpeedIsClampedWhileMilesCountTheRawSpeed) {
    World* w = MakeBuiltWorld(0);
    Frame();
    std::vector<float> before;
    for (auto& s : w->currentSegments) before.push_back(s->zPos);
    float miles0 = w->milesProgressed;
    w->isMoving = true;
    // At twice a maximum of 120 the road moves 120 x 0.05 = 6 units, while the miles grow by 240 /
    // 3600 x 0.05 = 0.0033. Comparing by index works because so short a move removes no segment
    // from the front of the list.
    speed->actualSpeed = 2 * w->maxWorldSpeed;
    Frame(0.05f);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(w->currentSegments[i]->zPos, before[i] - w->maxWorldSpeed * 0.05f, 1e-3f);
    EXPECT_NEAR(w->milesProgressed - miles0, 2 * w->maxWorldSpeed / 3600.0f * 0.05f, 1e-7f);

    // A stopped road neither moves nor counts.
    w->isMoving = false;
    // actualSpeed is still twice the maximum here, so isMoving alone must hold back both the
    // movement and the miles. Exact equality shows that not even a tiny step is applied.
    float z0 = w->currentSegments[0]->zPos, miles1 = w->milesProgressed;
    Frame();
    EXPECT_EQ(w->currentSegments[0]->zPos, z0);
    EXPECT_EQ(w->milesProgressed, miles1);
}

TEST_F(RoadStreaming, AtMostOneSegmentIsRemovedPerFrame) {
    World* w = MakeBuiltWorld(0);
    Frame();
    w->isMoving = true;
    speed->actualSpeed = 0;
    const int count = int(w->currentSegments.size());
    Ref<Segment> a = w->currentSegments[0], b = w->currentSegments[1], c = w->currentSegments[2];
    // Move subtracts from zPos, so this puts the first three segments far behind the player at
    // once. The road counts as moving with speed 0: removal runs, yet nothing else shifts. A Ref
    // turns false once its object is gone, which is how the removals are observed.
    for (auto& s : {a, b, c}) s->Move(10 * w->segmentLength);

    Frame();  // the latest passed one goes first
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(c);
    EXPECT_EQ(int(w->currentSegments.size()), count) << "each removal appends one segment";
    Frame();
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    Frame();
    EXPECT_FALSE(a);
    EXPECT_EQ(int(w->currentSegments.size()), count);
    // The road stays in order, one length apart.
    for (size_t i = 1; i < w->currentSegments.size(); ++i)
        EXPECT_FLOAT_EQ(w->currentSegments[i]->zPos, w->currentSegments[i - 1]->zPos + w->segmentLength);
}

TEST_F(RoadStreaming, TwoTreadmillSegmentsNeverFollowEachOther) {
    speed->currentSpeed = 10;  // the highest treadmill chance
    // Level index 5 lies outside the levels that may have ramps, which would keep treadmills off
    // the road.
    World* w = MakeBuiltWorld(5);
    w->thisLevelLength = 1000;  // no finish in sight
    std::vector<Ref<Segment>> order;
    std::vector<bool> hasTreadmill;
    // Segments are appended at the back, so the order in which they are first seen is their order
    // on the road. The treadmill flag is taken at first sight because the segment may be destroyed
    // long before the final comparison. Returning false makes RunUntil use all its frames.
    auto record = [&] {
        for (const Ref<Segment>& s : w->currentSegments)
            if (std::find(order.begin(), order.end(), s) == order.end()) {
                order.push_back(s);
                hasTreadmill.push_back(CountInChildren<Treadmill>(s.Get()) > 0);
            }
        return false;
    };
    // 4000 frames at 120 units per second lay about 8000 units of road.
    RunUntil(w, 120, 4000, record);
    int treadmills = int(std::count(hasTreadmill.begin(), hasTreadmill.end(), true));
    EXPECT_GT(treadmills, 20) << "the run must place enough treadmills to mean something";
    for (size_t i = 1; i < hasTreadmill.size(); ++i)
        EXPECT_FALSE(hasTreadmill[i - 1] && hasTreadmill[i]) << "segments " << i - 1 << " and " << i;
}

TEST_F(RoadStreaming, FinishArrivesAtTheLevelLengthAndIsNeverRemoved) {
    World* w = MakeBuiltWorld(0);
    w->thisLevelLength = 0.15f;
    int frames = RunUntil(w, 60, 20000, [&] { return w->goalGenerated; });
    ASSERT_TRUE(w->goalGenerated) << "after " << frames << " frames";
    ASSERT_TRUE(Goal::instance);
    Goal* goal = Goal::instance.Get();
    EXPECT_EQ(w->currentSegments.back(), Ref<Segment>(goal));
    // The finish line stands where the level's miles run out, within half a segment.
    float finishMiles = w->milesProgressed + goal->zPos / 3600.0f;
    EXPECT_NEAR(finishMiles, w->thisLevelLength, 0.5f * w->segmentLength / 3600.0f + 1e-4f);

    // Six lengths behind is far past the point where an ordinary segment would be gone. With one
    // removal per frame and no more segments appended after the finish, the list shrinks to the
    // finish alone.
    RunUntil(w, 60, 20000, [&] { return goal->zPos < -6 * w->segmentLength; });
    Frame();
    ASSERT_TRUE(Goal::instance) << "the finish segment stays";
    EXPECT_EQ(w->currentSegments.size(), 1u) << "every other segment was removed, none added";
    EXPECT_EQ(w->currentSegments.back(), Ref<Segment>(goal));
}

TEST_F(RoadStreaming, LevelLengthFollowsTheTargetSpeedWithAFloor) {
    World* w = MakeWorld(0);
    ASSERT_FLOAT_EQ(w->maxWorldSpeed, 120);
    // The length is f x target / 50 miles. The target is base + multiplier x 4, so 20 + 12.5 x 4 =
    // 70. The factor f falls in a straight line from 1.15 at speed 20 to 1.02 at 120 and follows
    // currentSpeed, not the target: the fifth row has target 40 but keeps f at 1.15, giving 0.92.
    struct Case {
        float base, current, multiplier, miles;
    } cases[] = {
        {20, 20, 0, 1.15f * 20 / 50},       // base speed: f = 1.15
        {20, 120, 25, 1.02f * 120 / 50},    // top speed: f = 1.02
        {20, 70, 12.5f, 1.085f * 70 / 50},  // half way: f = 1.085
        {20, 200, 45, 1.02f * 200 / 50},    // above the top: f stays 1.02, no upper bound
        {20, 20, 5, 1.15f * 40 / 50},       // scene speed, upgrades not applied yet: target 40
        {5, 5, 0, 0.15f},                   // 1.15 x 5 / 50 = 0.115, under the floor
        {2, 2, 0, 0.15f},
    };
    for (const Case& c : cases) {
        speed->baseSpeed = c.base;
        speed->currentSpeed = c.current;
        speed->currentMultiplier = c.multiplier;
        EXPECT_NEAR(w->CalculateMilesRequiredForLevel(7), c.miles, 1e-4f)
            << "base " << c.base << " current " << c.current << " multiplier " << c.multiplier;
    }
}

TEST_F(RoadStreaming, ALevelLastsSeventyThreeToEightyThreeSecondsAtItsSpeed) {
    World* w = MakeWorld(0);
    for (float target : {20.0f, 45.0f, 80.0f, 120.0f}) {
        speed->currentSpeed = target;
        // Inverts the target formula, so that the multiplier and currentSpeed describe the same
        // speed. The time is then 72 x f seconds: 72 x 1.15 = 82.8 at the slow end and 72 x 1.02 =
        // 73.4 at the top, which is where the bounds come from.
        speed->currentMultiplier = (target - speed->baseSpeed) / speed->scalingMultiplier;
        float seconds = w->CalculateMilesRequiredForLevel(0) / target * 3600;
        EXPECT_GE(seconds, 73.0f) << target << " mph";
        EXPECT_LE(seconds, 83.0f) << target << " mph";
    }
}

TEST_F(RoadStreaming, StartMethodFixesTheLevelLengthOnce) {
    speed->currentMultiplier = 5;  // target 40
    World* w = MakeBuiltWorld(0);
    EXPECT_NEAR(w->thisLevelLength, 0.92f, 1e-4f);
    EXPECT_FLOAT_EQ(w->GetCurrentLevelDistance(), w->thisLevelLength);
    EXPECT_EQ(w->milesProgressed, 0.0f);
    // Target 100 would give 1.15 x 100 / 50 = 2.3 miles if the length were worked out again. It
    // must keep its value, because progress and the finish position are measured against it.
    speed->currentMultiplier = 20;
    Frame();
    EXPECT_NEAR(w->thisLevelLength, 0.92f, 1e-4f);
}

TEST_F(RoadStreaming, FinishedLevelsRaiseTheStageAndTheSavedMiles) {
    GameObject* h = scene.CreateGameObject("Haptics");
    h->AddComponent<Haptics>();
    vehicle->type = VehicleType::Skateboard;
    speed->currentSpeed = 32.5f;
    World* w = MakeBuiltWorld(3);
    // Set after building, which would overwrite it. The saved total grows by this length and not
    // by milesProgressed, which is still 0: 2.25 + 0.5 = 2.75.
    w->thisLevelLength = 0.5f;
    store.SetFloat("TotalMilesTraveled", 2.25f);

    w->SaveTotalMilesTraveled();
    EXPECT_FLOAT_EQ(store.GetFloat("TotalMilesTraveled", 0), 2.75f);
    EXPECT_FLOAT_EQ(w->GetTotalMilesTraveled(), 2.75f);

    // Raises the index and stores it as CurrentStage, so the next World built from the store
    // starts there. The call also sends one progress event and plays one haptic.
    w->IncreaseLevel();
    EXPECT_EQ(w->currentLevelIndex, 4);
    EXPECT_EQ(store.GetInt("CurrentStage", 0), 4);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0], (RecordedAnalyticsEvent{AnalyticsEvent::ProgressComplete, 4, "Speed_32.5", "Vehicle_4"}));
    ASSERT_EQ(haptics.played.size(), 1u);
    EXPECT_EQ(haptics.played[0], HapticKind::Success);
}

TEST_F(RoadStreaming, RampsOnlyForEarlyLevelsLightVehiclesAndLowSpeeds) {
    struct Case {
        int level;
        VehicleType type;
        float speed;
        bool ramps;
    } cases[] = {
        {1, VehicleType::Hoverboard, 30, true},   {3, VehicleType::Scooter, 44.9f, true},
        {2, VehicleType::Segway, 20, true},       {0, VehicleType::Hoverboard, 30, false},
        {4, VehicleType::Skateboard, 30, false},  {2, VehicleType::Humanoid, 30, false},
        {2, VehicleType::Quad, 30, false},        {2, VehicleType::Skateboard, 45, false},
    };
    for (const Case& c : cases) {
        vehicle->type = c.type;
        speed->currentSpeed = c.speed;
        World* w = MakeBuiltWorld(c.level);
        w->thisLevelLength = 1000;
        std::set<uint32_t> seen;
        int segments = 0, ramps = 0, treadmills = 0;
        RunUntil(w, 120, 1500, [&] {
            for (const Ref<Segment>& s : w->currentSegments) {
                // A segment stays in the list for many frames, so its id is remembered to count it
                // once. The generation is part of the key so that a new segment reusing the slot
                // of a destroyed one still counts as new.
                if (!seen.insert(s.id().index * 65536u + s.id().generation).second) continue;
                ++segments;
                for (Transform* child : s->transform().children()) ramps += child->gameObject().CompareTag("Ramp");
                treadmills += CountInChildren<Treadmill>(s.Get()) > 0;
            }
            return false;
        });
        SCOPED_TRACE(testing::Message() << "level " << c.level << " type " << int(c.type) << " speed " << c.speed);
        EXPECT_GT(segments, 40);
        if (c.ramps) {
            EXPECT_GT(ramps, 0);
            // Checked only where ramps are allowed; the other rows say nothing about treadmills,
            // which may or may not appear there.
            EXPECT_EQ(treadmills, 0) << "segments added while ramps may come carry no treadmill";
        } else {
            EXPECT_EQ(ramps, 0);
        }
        Destroy(&w->gameObject());
        Frame();
    }
}

}  // namespace
}  // namespace up::test
