// Joint limits, the step listeners, mesh colliders fed by the renderer's
// hook, templates of the remaining types, and runs that repeat exactly.
#include "PhysicsFixture.h"
#include "platform/content/ContentLoader.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"

using namespace up;
using namespace up::test;

namespace {

// A bar 1 m long pointing +x from a joint at the origin, held horizontal
// until the test lets it fall.
Rigidbody* Bar(Scene& scene, Joint*& joint, bool hinge) {
    // The object's origin is the pinned end, not the middle: a centre offset of 0.5 with height 1
    // lays the capsule from x = 0 to x = 1. The tests can therefore read drift off the pin
    // straight from the bar's position.
    GameObject* go = scene.CreateGameObject("Bar");
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->direction = CapsuleDirection::X;
    cap->radius = 0.05f;
    cap->height = 1;
    cap->center = {0.5f, 0, 0};
    auto* rb = go->AddComponent<Rigidbody>();
    if (hinge) {
        auto* h = go->AddComponent<HingeJoint>();
        h->axis = {0, 0, 1};  // swings in the x-y plane
        h->useLimits = true;
        // The range is the same on both sides, so gravity ends at 30 degrees whichever way the
        // hinge counts its angle.
        h->minLimit = -30;
        h->maxLimit = 30;
        joint = h;
    } else {
        auto* c = go->AddComponent<CharacterJoint>();
        // The twist axis runs along the bar, so falling is a swing and the swing limits have to
        // stop it. Both are 25, so it does not matter which of the two the fall uses.
        c->axis = {1, 0, 0};
        c->swingAxis = {0, 0, 1};
        c->swing1Limit = 25;
        c->swing2Limit = 25;
        joint = c;
    }
    return rb;
}

// Turns the bar's own +x into world space and measures how far it points below the horizontal,
// positive downward. A direction of (0.866, -0.5, 0) gives atan2(0.5, 0.866) = 30. The z part is
// ignored, so a sideways swing would not show.
float DropAngleDegrees(const Transform& bar) {
    Vector3 dir = bar.TransformDirection({1, 0, 0});
    return glm::degrees(std::atan2(-dir.y, dir.x));
}

// Counts steps and whether the trigger call of the same step came first.
struct StepProbe : Component {
    int steps = 0;
    int triggersBeforeStep = 0;
    // Stays set after the first trigger call, so every later step counts as well.
    bool sawTrigger = false;
    void OnTriggerEnter(Collider&) override { sawTrigger = true; }
};

}  // namespace

TEST_F(PhysicsTest, AHingeStopsAtItsLimit) {
    Joint* joint = nullptr;
    Rigidbody* bar = Bar(scene, joint, true);
    // 180 steps of 1/60 s are three seconds, time for the bar to fall and come to rest on the
    // limit.
    Frames(180);
    float angle = DropAngleDegrees(bar->transform());
    EXPECT_NEAR(angle, 30.0f, 4.0f);  // gravity pulls it down to the limit and no further
    EXPECT_NEAR(glm::length(bar->transform().position()), 0.0f, 0.02f);  // still on its pin
    EXPECT_EQ(world().stats().joints, 1);
}

TEST_F(PhysicsTest, ACharacterJointStopsSwingingAtItsLimit) {
    Joint* joint = nullptr;
    Rigidbody* bar = Bar(scene, joint, false);
    Frames(180);
    float angle = DropAngleDegrees(bar->transform());
    // The lower bound proves that the bar did swing; the upper one leaves 4 degrees of give beyond
    // the limit of 25.
    EXPECT_GT(angle, 15.0f);
    EXPECT_LT(angle, 29.0f);
    EXPECT_NEAR(glm::length(bar->transform().position()), 0.0f, 0.02f);
}

TEST_F(PhysicsTest, AJointWaitsForItsConnectedBodyAndLetsGoWhenItLeaves) {
    GameObject* a = Make("A", {0, 2, 0});
    a->AddComponent<SphereCollider>()->radius = 0.2f;
    Rigidbody* anchorBody = AddBody(a, true);
    GameObject* b = Make("B", {0, 1, 0});
    b->AddComponent<SphereCollider>()->radius = 0.2f;
    AddBody(b, false);
    auto* j = b->AddComponent<CharacterJoint>();
    j->connectedBody = anchorBody;
    anchorBody->SetEnabled(false);  // the other body is away: no joint yet
    Frames(2);
    EXPECT_EQ(world().stats().joints, 0);
    // B was in free fall during the two frames without a joint. Its place and speed are put back
    // before the anchor returns, so that the joint forms with B at y = 1, the height checked
    // below.
    b->transform().SetPosition({0, 1, 0});
    b->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    anchorBody->SetEnabled(true);
    Frames(60);
    EXPECT_EQ(world().stats().joints, 1);
    EXPECT_NEAR(b->transform().position().y, 1.0f, 0.05f);  // hangs where it was joined
    scene.Destroy(a);
    // Half a second of free fall is about 1.2 m at 9.81 m/s², enough to take B from y = 1 to below
    // zero.
    Frames(30);
    EXPECT_EQ(world().stats().joints, 0);
    EXPECT_LT(b->transform().position().y, 0.0f);  // falls once it is let go
}

TEST_F(PhysicsTest, StepListenersRunAfterEachStepsTriggerCallsWhileTheirOwnerLives) {
    GameObject* player = Make("Player", {0, 0, 0});
    AddBody(player, true);
    AddBox(player, {1, 1, 1}, true);
    auto* probe = player->AddComponent<StepProbe>();
    StaticBox("Coin", {0, 0, 0}, {1, 1, 1}, 0, true);
    // The lambda holds a bare pointer to the probe, so it must not run once the probe is
    // destroyed. Passing the probe as the owner as well ties the listener to its life and its
    // enabled state.
    world().AddStepListener(probe, [probe](float dt) {
        EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
        ++probe->steps;
        // Adds 0 or 1. If the trigger call came only after the first step's listener, three steps
        // would add up to 2 instead of 3.
        probe->triggersBeforeStep += probe->sawTrigger;
    });
    Frames(3);
    EXPECT_EQ(probe->steps, 3);
    EXPECT_EQ(probe->triggersBeforeStep, 3);  // the first step's call came before its listener
    probe->SetEnabled(false);
    Frame();
    EXPECT_EQ(probe->steps, 3);
    // Enabled again first, so that the silence after Destroy comes from the owner's end and not
    // from its disabled state.
    probe->SetEnabled(true);
    scene.Destroy(player);
    Frames(3);  // the probe is gone: nothing runs, nothing crashes
}

TEST_F(PhysicsTest, AMeshColliderWithoutPointsAsksTheRenderersHook) {
    int asked = 0;
    // The hook is static and captures a local by reference, so it has to be cleared before this
    // test returns. Clearing it ahead of the checks also shows that the points were fetched while
    // the components were being added, and kept.
    MeshCollider::meshPointsProvider = [&asked](const GameObject& go, std::vector<Vector3>& out) {
        ++asked;
        if (go.name != "Wedge") return false;
        // The top slopes from y = 1 at z = -1 down to y = 0 at z = 1, so its height is (1 - z) /
        // 2: 0.95 at z = -0.9 and 0.05 at z = 0.9, where the rays come down.
        out = {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {-1, 1, -1}, {1, 1, -1}};  // a ramp
        return true;
    };
    GameObject* wedge = Make("Wedge", {0, 0, 0});
    wedge->AddComponent<MeshCollider>();
    GameObject* bare = Make("Bare", {5, 0, 0});
    bare->AddComponent<MeshCollider>();
    MeshCollider::meshPointsProvider = nullptr;

    EXPECT_EQ(asked, 2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, -0.9f}, {0, -1, 0}, 10, Physics::kAllLayers, &hit));
    EXPECT_NEAR(hit.point.y, 0.95f, 0.03f);  // high end of the ramp (hull margin 0.01)
    ASSERT_TRUE(Physics::Raycast({0, 5, 0.9f}, {0, -1, 0}, 10, Physics::kAllLayers, &hit));
    EXPECT_NEAR(hit.point.y, 0.05f, 0.03f);
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0}));  // no points: touches nothing
}

TEST_F(PhysicsTest, TemplatesSetEveryBodyAndColliderField) {
    auto def = ContentLoader::CompileTemplate(ContentLoader::ParseJson(R"({
        "name": "Wreck", "layer": 14,
        "components": [
          {"type": "Rigidbody", "mass": 4, "drag": 0.5, "angularDrag": 1, "useGravity": false, "isKinematic": true,
           "detectCollisions": false, "constraints": {"freezePositionX": true, "freezeRotationZ": true}},
          {"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 4], "isTrigger": true},
          {"type": "MeshCollider", "convex": true, "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]}
        ]})", "Wreck.json"), "Wreck.json");
    GameObject* go = BuildFromDef(scene, *def, nullptr);
    auto* rb = go->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass, 4);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_EQ(rb->angularDrag, 1);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_FALSE(rb->detectCollisions);
    EXPECT_TRUE(rb->constraints.freezePositionX);
    EXPECT_TRUE(rb->constraints.freezeRotationZ);
    // Left out of the template, so it must keep its default while its neighbours are set.
    EXPECT_FALSE(rb->constraints.freezePositionY);
    auto* box = go->GetComponent<BoxCollider>();
    EXPECT_EQ(box->center, Vector3(0, 1, 0));
    EXPECT_EQ(box->size, Vector3(2, 2, 4));
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(go->GetComponent<MeshCollider>()->points().size(), 4u);
    EXPECT_NEAR(box->bounds().extents.z, 2.0f, 1e-4f);
    // Both colliders count although the body has detectCollisions off.
    EXPECT_EQ(world().stats().colliders, 2);

    // An unknown direction name must fail while the template is compiled, before anything is built
    // from it.
    EXPECT_THROW(ContentLoader::CompileTemplate(ContentLoader::ParseJson(R"({
        "name": "Bad", "components": [{"type": "CapsuleCollider", "direction": "W"}]})", "Bad.json"), "Bad.json"),
                 ContentError);
}

TEST_F(PhysicsTest, TheSameSceneRunsTheSameTwice) {
    // Two identical worlds, stepped the same: bit-identical results.
    auto run = [this] {
        Scene s;
        Scene* previous = Scene::CurrentOrNull();
        // The local scene is current only during the run. The previous one is put back before the
        // lambda returns, for s is destroyed there and must not stay current.
        Scene::SetCurrent(&s);
        PhysicsWorld& w = PhysicsWorld::For(s);
        GameObject* floor = s.CreateGameObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {20, 1, 20};
        std::vector<Transform*> crates;
        for (int i = 0; i < 12; ++i) {
            GameObject* c = s.CreateGameObject("Crate");
            // Uneven offsets and growing tilts make the pile topple into many contacts, where a
            // difference in solving order would soon show.
            c->transform().SetPosition({0.3f * float(i % 3), 0.6f + 1.05f * float(i), 0.2f * float(i % 2)});
            c->transform().SetEulerAngles({7.0f * float(i), 11.0f * float(i), 0});
            c->AddComponent<BoxCollider>();
            c->AddComponent<Rigidbody>();
            crates.push_back(&c->transform());
        }
        for (int i = 0; i < 240; ++i) w.Step(1.0f / 60.0f);
        std::vector<float> out;
        for (Transform* t : crates)
            for (float v : {t->position().x, t->position().y, t->position().z, t->rotation().x, t->rotation().w})
                out.push_back(v);
        Scene::SetCurrent(previous);
        return out;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, without a tolerance: a drift in the last digit is already a failure.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "value " << i;
}

// A body twisted about the joint axis stops at the high limit one way and the
// low limit the other (the limits are not mirrored).
TEST_F(PhysicsTest, ACharacterJointTwistsBetweenItsLowAndHighLimits) {
    struct Case {
        float torqueSign;
        float expectedDegrees;
    } cases[] = {{+1, 90}, {-1, 0}};
    // Each case gets its own scene, so the second twist starts from zero and not from the first
    // one's limit.
    for (const Case& c : cases) {
        Scene s;
        Scene::SetCurrent(&s);
        PhysicsWorld::For(s).SetGravity({0, 0, 0});
        GameObject* a = s.CreateGameObject("A");
        a->AddComponent<SphereCollider>()->radius = 0.2f;
        Rigidbody* anchor = a->AddComponent<Rigidbody>();
        anchor->isKinematic = true;
        GameObject* b = s.CreateGameObject("B");
        // With the joint's anchor at -0.5 the pin falls on A's centre at the origin. A's ball ends
        // at x = 0.2 and B's box begins at 0.3, so contact between them does not disturb the
        // twist.
        b->transform().SetPosition({0.5f, 0, 0});
        b->AddComponent<BoxCollider>()->size = {0.4f, 0.2f, 0.2f};
        Rigidbody* body = b->AddComponent<Rigidbody>();
        auto* j = b->AddComponent<CharacterJoint>();
        j->connectedBody = anchor;
        j->axis = {1, 0, 0};
        j->anchor = {-0.5f, 0, 0};
        // A range on one side of zero tells the directions apart: mirrored limits would stop the
        // two cases at 0 and -90 instead of 90 and 0.
        j->lowTwistLimit = 0;
        j->highTwistLimit = 90;
        j->swing1Limit = 5;
        j->swing2Limit = 5;
        for (int i = 0; i < 240; ++i) {
            // Applied before every step, so that B is still pressed against its limit when the
            // angle is read.
            body->AddTorque({c.torqueSign * 0.5f, 0, 0});
            PhysicsWorld::For(s).Step(1.0f / 60.0f);
        }
        Vector3 up = b->transform().rotation() * Vector3(0, 1, 0);
        // A quarter turn about +x carries +y to +z, so up = (0, 0, 1) gives atan2(1, 0) = 90.
        float twist = glm::degrees(std::atan2(up.z, up.y));  // turn about +x
        EXPECT_NEAR(twist, c.expectedDegrees, 8.0f) << "torque sign " << c.torqueSign;
        // Makes the fixture's scene current again before s goes out of scope at the end of this
        // pass.
        Scene::SetCurrent(&scene);
    }
}
