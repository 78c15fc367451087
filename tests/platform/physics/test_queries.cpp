// Ray casts and sphere overlaps: layer masks, triggers, and a world that is
// up to date with colliders made or moved earlier in the same frame.
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

using namespace up;
using namespace up::test;

namespace {

// One row of the table below. A row with an empty expected name stands for a miss, and its
// distance is then never read.
struct RayCase {
    const char* name;
    int mask;
    bool hitTriggers;
    float maxDistance;
    const char* expected;  // name of the hit object, or "" for none
    // Counted from the ray's start at z = -0.5, so the face at z = 3.5 is 4 away.
    float distance;
};

// Each row runs as a test of its own on a new fixture object, so the boxes of one row are not
// there for the next.
class RayMask : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

// Layers are bit positions: a mask selects layer n with 1 << n. These two must differ from each
// other and from the layers of the other boxes, or the one-layer rows would hit the wrong box.
constexpr int kTreadmill = 9;
constexpr int kKnockedOff = 14;

}  // namespace

TEST_P(RayMask, HitsTheNearestColliderOnItsMaskOnly) {
    const RayCase& p = GetParam();
    // Boxes one unit deep along +z: their near faces at z = 0.5, 1.5, 3.5, 5.5, 7.5.
    StaticBox("IgnoreRaycast", {0, 0, 1}, {1, 1, 1}, Physics::kIgnoreRaycastLayer);
    StaticBox("Default", {0, 0, 2}, {1, 1, 1}, 0);
    StaticBox("Treadmill", {0, 0, 4}, {1, 1, 1}, kTreadmill);
    StaticBox("KnockedOffTrigger", {0, 0, 6}, {1, 1, 1}, kKnockedOff, true);
    StaticBox("KnockedOffSolid", {0, 0, 8}, {1, 1, 1}, kKnockedOff);

    RaycastHit hit;
    // The direction has length 2 on purpose. Distances must still come out in world units: the
    // treadmill row expects 4, where a ray measured in multiples of the direction would give 2.
    bool got = Physics::Raycast({0, 0, -0.5f}, {0, 0, 2}, p.maxDistance, p.mask, &hit, p.hitTriggers);
    if (std::string(p.expected).empty()) {
        EXPECT_FALSE(got);
        return;
    }
    // Stops the test on a miss, since the lines below follow hit.collider.
    ASSERT_TRUE(got);
    EXPECT_EQ(hit.collider->gameObject().name, p.expected);
    EXPECT_NEAR(hit.distance, p.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, p.distance - 0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

// The last argument turns each row's name into the test's name, so names must be unique and hold
// only letters, digits or underscores. The two KnockedOff rows share a mask and differ only in
// hitTriggers: with triggers the face at z = 5.5 is hit after 6, without them the ray goes on to
// 7.5 and reports 8. The short ray ends 0.1 before the treadmill's face.
INSTANTIATE_TEST_SUITE_P(
    Physics, RayMask,
    ::testing::Values(RayCase{"AllLayers", Physics::kAllLayers, true, Physics::kInfinity, "IgnoreRaycast", 1},
                      RayCase{"DefaultMaskSkipsIgnoreRaycast", Physics::kDefaultRaycastLayers, true, Physics::kInfinity,
                              "Default", 2},
                      RayCase{"OneLayerSeesThroughNearerOnes", 1 << kTreadmill, true, Physics::kInfinity, "Treadmill", 4},
                      RayCase{"TriggersCountWhenAsked", 1 << kKnockedOff, true, Physics::kInfinity,
                              "KnockedOffTrigger", 6},
                      RayCase{"TriggersSkippedWhenNot", 1 << kKnockedOff, false, Physics::kInfinity, "KnockedOffSolid",
                              8},
                      RayCase{"EmptyMaskHitsNothing", 0, true, Physics::kInfinity, "", 0},
                      RayCase{"TooShortHitsNothing", 1 << kTreadmill, true, 3.9f, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ARayPicksThePartOfABodyOnItsMask) {
    // One kinematic body with two solid parts on different layers.
    GameObject* body = Make("Body", {0, 0, 0});
    // The only body here. Both parts are children without a body of their own, so a hit on either
    // belongs to this one.
    Rigidbody* rb = AddBody(body, true);
    GameObject* near = Make("Near", {0, 0, 2}, &body->transform(), 0);
    AddBox(near, {1, 1, 1});
    GameObject* far = Make("Far", {0, 0, 4}, &body->transform(), kTreadmill);
    BoxCollider* farBox = AddBox(far, {1, 1, 1});

    RaycastHit hit;
    // The near part covers z = 1.5 to 2.5 and stands in the way, but its layer is not in the mask.
    // The mask has to be tested per collider, not per body, for the ray to reach the far face at
    // 3.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, 1 << kTreadmill, &hit));
    EXPECT_EQ(hit.collider, farBox);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10, 1 << 0, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Near");
}

TEST_F(PhysicsTest, ARayDownFindsATaggedPieceThatMovedThisFrame) {
    // The treadmill test: a short ray down from above the vehicle.
    GameObject* segment = Make("Segment", {0, 0, 0});
    GameObject* piece = Make("Piece", {0, -0.1f, 0}, &segment->transform(), kTreadmill);
    piece->tag = "TreadmillForward";
    // The box is 0.2 high around y = -0.1, so its top is at y = 0, halfway along the probe's ray
    // from 0.5 to -0.5.
    AddBox(piece, {1, 0.2f, 2});
    Frame();

    // Gives the tag of the piece under the vehicle, or "none" on a miss, where hit.collider must
    // not be followed.
    auto probe = [&] {
        RaycastHit hit;
        if (!Physics::Raycast({0, 0.5f, 0}, {0, -1, 0}, 1, 1 << kTreadmill, &hit)) return std::string("none");
        return hit.collider->gameObject().tag;
    };
    EXPECT_EQ(probe(), "TreadmillForward");
    // No frame runs between the move and the probe, and it is the parent that moves, not the
    // piece. The piece is 2 long, so it now covers z = -6 to -4 and the ray at z = 0 misses it. At
    // 0.5 it covers -0.5 to 1.5 and is hit again.
    segment->transform().SetPosition({0, 0, -5});  // the road moved past the player in this frame
    EXPECT_EQ(probe(), "none");
    segment->transform().SetPosition({0, 0, 0.5f});
    EXPECT_EQ(probe(), "TreadmillForward");
}

TEST_F(PhysicsTest, ShapeBoundsHoldWhatTheWorldPlacesAndMayTouchNeverMissesAHit) {
    // Every shape, turned and unevenly scaled under a turned and scaled
    // parent: the box read from the transform must hold the physics world's
    // own box of the shape.
    GameObject* parent = Make("Parent", {1, 2, 3});
    parent->transform().SetEulerAngles({10, 30, -20});
    parent->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    auto at = [&](const char* name, Vector3 local) {
        GameObject* go = Make(name, {0, 0, 0}, &parent->transform(), kTreadmill);
        go->transform().SetLocalPosition(local);
        go->transform().SetLocalEulerAngles({0, 0, 40});
        go->transform().SetLocalScale({1, 0.5f, 2});
        return go;
    };
    std::vector<Collider*> shapes;
    BoxCollider* box = AddBox(at("Box", {3, 0, 0}), {1, 0.2f, 2});
    box->center = {0.5f, 0, -0.3f};
    shapes.push_back(box);
    auto* ball = at("Sphere", {0, 3, 0})->AddComponent<SphereCollider>();
    ball->radius = 0.7f;
    shapes.push_back(ball);
    auto* capsule = at("Capsule", {0, 0, 3})->AddComponent<CapsuleCollider>();
    capsule->direction = CapsuleDirection::X;
    capsule->height = 3;
    capsule->radius = 0.4f;
    shapes.push_back(capsule);
    auto* hull = at("Hull", {-3, 0, 0})->AddComponent<MeshCollider>();
    hull->SetConvexPoints({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {0, 0, 1}, {-0.5f, -0.5f, 0.5f}});
    shapes.push_back(hull);
    Frame();
    for (Collider* c : shapes) {
        AABox world = c->bounds(), shape = c->ShapeBounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(shape.min()[i], world.min()[i] + 1e-4f) << c->gameObject().name << " axis " << i;
            EXPECT_GE(shape.max()[i], world.max()[i] - 1e-4f) << c->gameObject().name << " axis " << i;
        }
    }

    // A grid of short rays down: where one hits, MayTouch around it says so.
    int hits = 0, skipped = 0;
    for (float x = -8; x <= 8; x += 0.25f)
        for (float z = -6; z <= 12; z += 0.25f) {
            Vector3 top(x, 8, z), bottom(x, -4, z);
            bool may = Physics::MayTouch(AABox::FromMinMax(bottom, top), 1 << kTreadmill);
            bool hit = Physics::Raycast(top, {0, -1, 0}, 12, 1 << kTreadmill);
            EXPECT_TRUE(may || !hit) << "missed a hit at " << x << "," << z;
            hits += hit;
            skipped += !may;
        }
    EXPECT_GT(hits, 50);
    EXPECT_GT(skipped, 1000) << "most of the grid needs no ray";
    EXPECT_FALSE(Physics::MayTouch(AABox{{3, 2, 3}, {20, 20, 20}}, 1 << 0)) << "another layer";
    parent->SetActive(false);
    EXPECT_FALSE(Physics::MayTouch(AABox{{3, 2, 3}, {20, 20, 20}}, 1 << kTreadmill)) << "inactive colliders";
}

TEST_F(PhysicsTest, AnOverlapSphereSeesBuildingsPlacedEarlierInTheSamePass) {
    // A city pass: a building goes where no building lies within 3 units.
    // Each collider is added before it is moved to its place, as a template
    // copy is; no step runs during the pass.
    constexpr int kBuilding = 10;
    GameObject* holder = Make("City Holder", {0, 0, 0});
    std::vector<float> placed;
    for (int i = 0; i < 20; ++i) {
        Vector3 p(0, 0, 2.0f * float(i));
        // The query comes before the building is made, so a candidate cannot find itself.
        if (!Physics::OverlapSphere(p, 3, 1 << kBuilding).empty()) continue;
        GameObject* b = scene.CreateGameObject("Building", &holder->transform());
        b->layer = kBuilding;
        AddBox(b, {1, 1, 1});
        // The next query must see this place and not the one where the collider was added. With a
        // box left at the origin, z = 6 would find nothing within 3 units and be taken as well.
        b->transform().SetPosition(p);
        placed.push_back(p.z);
    }
    // From 0, the next free point is 4 away (3 + the half size 0.5 < 4).
    std::vector<float> expected{0, 4, 8, 12, 16, 20, 24, 28, 32, 36};
    EXPECT_EQ(placed, expected);
}

TEST_F(PhysicsTest, AnOverlapSphereFollowsMovesAndIgnoresWhatItShouldNot) {
    BoxCollider* moved = StaticBox("Moved", {10, 0, 0}, {1, 1, 1});
    StaticBox("Trigger", {0, 0, 1}, {1, 1, 1}, 0, true);
    StaticBox("OtherLayer", {0, 1, 0}, {1, 1, 1}, 5);
    BoxCollider* disabled = StaticBox("Disabled", {1, 0, 0}, {1, 1, 1});
    // This box and the inactive one lie well inside the ball, so only their state can keep them
    // out of the result.
    disabled->SetEnabled(false);
    BoxCollider* inactive = StaticBox("Inactive", {-1, 0, 0}, {1, 1, 1});
    inactive->gameObject().SetActive(false);
    StaticBox("Touching", {0, 0, -2.5f}, {1, 1, 1});  // its face at z = -2 touches the ball
    // Lets a frame pass with "Moved" still at x = 10, so the queries below must replace a place
    // the world already knows.
    Frame();

    moved->transform().SetPosition({0, 0, 0});
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject().name);
        return n;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2)),
              (std::vector<std::string>{"Moved", "Trigger", "OtherLayer", "Touching"}));  // creation order
    // The mask drops "OtherLayer" on layer 5, and the last argument drops the trigger.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2, 1 << 0, false)),
              (std::vector<std::string>{"Moved", "Touching"}));
    EXPECT_TRUE(Physics::OverlapSphere({10, 0, 0}, 2).empty());  // where "Moved" was
}

TEST_F(PhysicsTest, QueriesSkipCollidersDestroyedThisFrame) {
    BoxCollider* box = StaticBox("Box", {0, 0, 2}, {1, 1, 1});
    Frame();
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    // The object is only marked here and goes at the end of the frame. Queries must leave it out
    // from this line on, while the collider count is checked after the next frame.
    scene.Destroy(&box->gameObject());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 2}, 1).empty());
    Frame();
    EXPECT_EQ(world().stats().colliders, 0);
}

TEST_F(PhysicsTest, BoundsCoverTheScaledShape) {
    GameObject* parent = Make("Parent", {0, 0, 0});
    parent->transform().SetLocalScale({2, 1, 1});
    GameObject* child = Make("Child", {4, 1, 0}, &parent->transform());
    BoxCollider* box = AddBox(child, {1, 2, 3});
    box->center = {0.5f, 0, 0};
    AABox b = box->bounds();
    // The child's place is given in world space: 4 + 0.5 * 2 = 5. Read as a local place it would
    // give (4 + 0.5) * 2 = 9.
    EXPECT_NEAR(b.center.x, 5.0f, 1e-4f);  // centre offset scaled by 2
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.5f, 1e-4f);
    box->SetEnabled(false);
    // A disabled collider reports an empty box, not its last bounds.
    EXPECT_EQ(box->bounds().size(), Vector3(0));
}

TEST_F(PhysicsTest, CollidersUnderAParentFollowItsMovesScaleAndTheirOwnReparenting) {
    GameObject* segment = Make("Segment", {0, 0, 0});
    GameObject* other = Make("Other", {100, 0, 0});
    BoxCollider* road = StaticBox("Road", {0, -0.5f, 0}, {1, 1, 1}, 0, false, &segment->transform());
    StaticBox("Ramp", {0, 0.5f, 3}, {1, 1, 1}, 0, false, &segment->transform());
    Frame();
    // Height of the first surface under (x, z), or -99 on a miss. The ray spans y = 5 to -5, so no
    // real hit can give that value.
    auto down = [](float x, float z) {
        RaycastHit hit;
        return Physics::Raycast({x, 5, z}, {0, -1, 0}, 10, Physics::kAllLayers, &hit) ? hit.point.y : -99.0f;
    };
    EXPECT_NEAR(down(0, 0), 0.0f, 1e-3f);
    EXPECT_NEAR(down(0, 3), 1.0f, 1e-3f);

    segment->transform().SetPosition({0, 0, -10});
    EXPECT_NEAR(down(0, -7), 1.0f, 1e-3f);
    EXPECT_EQ(down(0, 3), -99.0f);

    segment->transform().SetLocalScale({4, 1, 1});  // the road widens, the ramp's place moves with it
    EXPECT_NEAR(road->bounds().extents.x, 2.0f, 1e-4f);
    // Only the widened road reaches x = 1.9: its half width grew from 0.5 to 2.
    EXPECT_NEAR(down(1.9f, -10), 0.0f, 1e-3f);

    // After this the road must stop following the segment. It stays at z = -10 with its width of
    // 4, while the ramp, still a child, goes on to 3 - 30 = -27.
    road->transform().SetParent(&other->transform());  // it keeps its world place, under a still parent
    segment->transform().SetPosition({0, 0, -30});
    EXPECT_NEAR(down(1.9f, -10), 0.0f, 1e-3f);
    EXPECT_NEAR(down(0, -27), 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, ACollidersOldParentMayBeDestroyedRightAfterItMoved) {
    GameObject* oldParent = Make("Old", {0, 0, 0});
    GameObject* newParent = Make("New", {0, 0, 10});
    BoxCollider* box = StaticBox("Box", {0, 0, 0}, {1, 1, 1}, 0, false, &oldParent->transform());
    Frame();
    // With false the box keeps its local place instead of its world place, so the new parent at z
    // = 10 carries it there.
    box->transform().SetParent(&newParent->transform(), false);  // now at z = 10
    // Comes before any frame has taken in the new parent. The next update must not reach the box
    // through the old one, which is already freed.
    scene.DestroyImmediate(oldParent);
    Frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, -1, 0}, 10, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.collider, box);
    // The box must also follow its new parent, again with no frame before the query.
    newParent->transform().SetPosition({0, 0, 20});
    EXPECT_TRUE(Physics::Raycast({0, 5, 20}, {0, -1, 0}));
}

// Penetration: the depth of two colliders' overlap and the way out for the
// first, for static colliders and for a part of a body alike.
struct DepthCase {
    const char* name;
    float gap;      // between the two unit boxes' facing sides; negative: overlap
    bool bodyPart;  // the first box is a collider of a body's child object
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class PenetrationDepth : public PhysicsTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(PenetrationDepth, IsTheOverlapAlongTheWayOut) {
    const DepthCase c = GetParam();
    BoxCollider* b = StaticBox("Wall", {0, 0, 0}, {1, 1, 1});
    BoxCollider* a = nullptr;
    if (c.bodyPart) {
        GameObject* body = Make("Body", {-1 - c.gap, 5, 0});
        AddBody(body, true);
        AddBox(Make("Grip", {0, 0.3f, 0}, &body->transform()), {0.2f, 0.2f, 0.2f});  // keeps the body a compound
        a = AddBox(Make("Part", {-1 - c.gap, 0, 0}, &body->transform()), {1, 1, 1});
    } else {
        a = StaticBox("Block", {-1 - c.gap, 0, 0}, {1, 1, 1});
    }
    Vector3 out;
    float depth = Physics::Penetration(*a, *b, &out);
    if (c.gap >= 0) {
        EXPECT_EQ(depth, 0);
        EXPECT_EQ(out, Vector3(0));
    } else {
        EXPECT_NEAR(depth, -c.gap, 2e-3f);
        EXPECT_NEAR(out.x, -1, 1e-3f) << "moves the first box out toward -x";
        EXPECT_NEAR(Physics::Penetration(*b, *a), -c.gap, 2e-3f) << "the same depth either way";
    }
    EXPECT_EQ(Physics::Penetration(*a, *a), 0) << "a collider does not overlap itself";
}

INSTANTIATE_TEST_SUITE_P(Physics, PenetrationDepth,
                         ::testing::Values(DepthCase{"Apart", 0.05f, false}, DepthCase{"Overlapping", -0.1f, false},
                                           DepthCase{"PartOfABodyOverlapping", -0.1f, true},
                                           DepthCase{"PartOfABodyApart", 0.05f, true}),
                         [](const auto& info) { return std::string(info.param.name); });
