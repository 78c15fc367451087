// Rigid bodies: forces by mode, landing and write-back, kinematic pushes,
// and changes made at run time (layers, bodies added to live objects).
#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

using namespace up;
using namespace up::test;

namespace {

// One case of the same push of 4 along z, applied to a body of the given mass.
struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedSpeed;  // along z right after the call, m/s
};

class ForceByMass : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// The low three bits of i choose the signs of x, y and z. For example, i = 5 (binary 101) gives
// (half, -half, half).
std::vector<Vector3> CubePoints(float half) {
    std::vector<Vector3> pts;
    for (int i = 0; i < 8; ++i)
        pts.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    return pts;
}

}  // namespace

TEST_P(ForceByMass, AVelocityChangeIgnoresMassAndAnImpulseDoesNot) {
    const ForceCase& p = GetParam();
    GameObject* go = Make("Ball", {0, 5, 0});
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = AddBody(go, false, p.mass);
    // With gravity off, the push is the only thing that can change the velocity.
    rb->useGravity = false;

    rb->AddForce({0, 0, 4}, p.mode);  // the same frame it was made, before any step
    EXPECT_NEAR(rb->velocity().z, p.expectedSpeed, 1e-4f);
    Frame();
    // The step must move the body with this velocity and not apply the push again: at 4 m/s the
    // ball ends at z = 4/60, about 0.067.
    EXPECT_NEAR(rb->velocity().z, p.expectedSpeed, 1e-4f);
    EXPECT_NEAR(go->transform().position().z, p.expectedSpeed / 60.0f, 1e-4f);
}

// An impulse is divided by the mass: 4 / 0.5 = 8 m/s and 4 / 8 = 0.5 m/s. A velocity change gives
// 4 m/s for both masses.
INSTANTIATE_TEST_SUITE_P(Physics, ForceByMass,
                         ::testing::Values(ForceCase{ForceMode::VelocityChange, 0.5f, 4}, ForceCase{ForceMode::VelocityChange, 8, 4},
                                           ForceCase{ForceMode::Impulse, 0.5f, 8}, ForceCase{ForceMode::Impulse, 8, 0.5f}));

TEST_F(PhysicsTest, AForceActsForOneStepAndScalesWithMass) {
    GameObject* go = Make("Ball", {0, 0, 0});
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = AddBody(go, false, 2);
    rb->useGravity = false;
    rb->AddForce({0, 0, 120});  // newtons: 60 m/s^2 for 1/60 s
    // The first step brings the ball to 60 / 60 = 1 m/s. The second shows that the force is gone;
    // had it stayed, the speed would be 2.
    Frames(2);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, AFallingBodyLandsOnTheFloorAndItsTransformFollows) {
    // The slab is 1 m thick and centred at -0.5, so its top is at y = 0 and a resting ball has its
    // centre at its radius, 0.25.
    StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = Make("Ball", {0, 3, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    Rigidbody* rb = AddBody(ball, false);
    // A third of a second, checked in mid-fall: at about 9.8 m/s^2 the ball has dropped roughly
    // 0.55 m and moves at about 3.3 m/s.
    Frames(20);
    float falling = ball->transform().position().y;
    EXPECT_LT(falling, 2.5f);
    EXPECT_LT(rb->velocity().y, -2.0f);
    Frames(200);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ALayerChangeTakesEffectAtTheNextStep) {
    constexpr int kKnockedOff = 14;
    // Set before anything uses the layer; the crate starts on layer 0, so the rule does not touch
    // it until its layer changes.
    Physics::IgnoreLayerCollision(kKnockedOff, 0);
    StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* box = Make("Crate", {0, 0.5f, 0});
    AddBox(box, {1, 1, 1});
    AddBody(box, false);
    Frames(60);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);  // rests on the floor

    box->layer = kKnockedOff;
    // Half a second of free fall is about 1.2 m, which takes the centre from 0.5 to about -0.7.
    Frames(30);
    EXPECT_LT(box->transform().position().y, -0.5f);  // fell through it

    Physics::IgnoreLayerCollision(kKnockedOff, 0, false);  // a matrix change reaches the live world too
    // Its top is at -10, so the 1 m crate comes to rest with its centre at -9.5. Two seconds are
    // more than enough to fall that far.
    StaticBox("Catcher", {0, -10.5f, 0}, {20, 1, 20});
    Frames(120);
    EXPECT_NEAR(box->transform().position().y, -9.5f, 0.05f);
}

// The parameter says whether the gate shares a parent with another static collider (true) or has
// none (false). A layer change must work the same in both.
class LayerChangeOnTrigger : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LayerChangeOnTrigger, StartsAndEndsOverlapsAtTheNextStep) {
    constexpr int kGhost = 20;
    Physics::IgnoreLayerCollision(kGhost, 0);
    GameObject* player = Make("Player", {0, 0, 0});
    // Player and gate overlap from the start and neither moves, so the layer alone decides whether
    // the trigger fires.
    AddBody(player, true);
    AddBox(player, {1, 1, 1}, true);
    auto* log = player->AddComponent<TriggerLog>();
    GameObject* segment = Make("Segment", {0, 0, 5});
    Transform* parent = GetParam() ? &segment->transform() : nullptr;  // grouped with a neighbour, or alone
    // The neighbour spans z 2.5 to 3.5, out of the player's reach, and keeps its layer. It must
    // stay out of the log when the gate beside it changes.
    if (parent) StaticBox("Neighbour", {0, 0, 3}, {1, 1, 1}, kGhost, true, parent);
    BoxCollider* gate = StaticBox("Gate", {0, 0, 0}, {1, 1, 1}, kGhost, true, parent);

    Frames(3);
    EXPECT_TRUE(log->others.empty());
    gate->gameObject().layer = 0;
    Frame();
    EXPECT_EQ(log->names, (std::vector<std::string>{"Gate"}));
    gate->gameObject().layer = kGhost;
    // The overlap has to end here; otherwise the return to layer 0 would be no new entry and the
    // log would keep a single name.
    Frames(2);
    gate->gameObject().layer = 0;
    Frame();
    EXPECT_EQ(log->names, (std::vector<std::string>{"Gate", "Gate"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, LayerChangeOnTrigger, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "UnderAParent" : "AtTheRoot"); });

TEST_F(PhysicsTest, AConvexBodyAddedAtRunTimeFliesWithItsVelocityChangeAndLands) {
    // A knocked-off wreck: a mesh collider and a body added to a live object
    // under a moving parent, pushed and moved to another layer in one frame.
    StaticBox("Road", {0, -0.5f, 0}, {20, 1, 200});
    GameObject* segment = Make("Segment", {0, 0, 0});
    GameObject* vessel = Make("Vessel", {0, 0.5f, 0}, &segment->transform());
    // This frame makes the vessel a live object without physics, so what follows is a true
    // run-time addition.
    Frame();

    auto* mesh = vessel->AddComponent<MeshCollider>();
    mesh->SetConvexPoints(CubePoints(0.5f));
    Rigidbody* rb = vessel->AddComponent<Rigidbody>();
    rb->AddForce({2, 0, 10}, ForceMode::VelocityChange);
    // No rule here makes layer 14 ignore layer 0, so the vessel still lands on the road.
    vessel->layer = 14;
    // Read before any step: the velocity change must show at once, even on a body made in this
    // frame.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 10.0f, 1e-4f);

    Frames(6);
    Vector3 p = vessel->transform().position();
    EXPECT_NEAR(p.z, 1.0f, 0.1f);  // 10 m/s for 0.1 s
    EXPECT_NEAR(p.x, 0.2f, 0.05f);
    Frames(300);
    EXPECT_NEAR(vessel->transform().position().y, 0.5f, 0.03f);  // rests on the road
    EXPECT_GT(vessel->transform().position().z, 2.0f);
    EXPECT_EQ(mesh->attachedRigidbody(), rb);
}

TEST_F(PhysicsTest, ACollidersBodyChangesWhenABodyIsAddedOrRemoved) {
    GameObject* root = Make("Root", {0, 3, 0});
    GameObject* part = Make("Part", {0, 3, 0}, &root->transform());
    BoxCollider* box = AddBox(part, {1, 1, 1});
    Frame();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_NEAR(part->transform().position().y, 3.0f, 1e-5f);  // static: stays

    // The body goes on the root while the collider sits on the child, so the collider has to find
    // its body up the parent chain.
    Rigidbody* rb = AddBody(root, false);
    Frames(10);
    EXPECT_EQ(box->attachedRigidbody(), rb);
    EXPECT_LT(part->transform().position().y, 2.95f);  // falls with the body

    // Only the body component is destroyed; root and part live on. One frame lets the removal take
    // effect before the height is read.
    scene.Destroy(rb);
    Frame();
    float y = part->transform().position().y;
    Frames(10);
    EXPECT_NEAR(part->transform().position().y, y, 1e-5f);  // static again
    EXPECT_EQ(world().stats().bodies, 0);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40});
    GameObject* pusher = Make("Pusher", {0, 0.5f, -2});
    AddBox(pusher, {2, 1, 1});
    Rigidbody* kin = AddBody(pusher, true);
    GameObject* crate = Make("Crate", {0, 0.5f, 0});
    AddBox(crate, {1, 1, 1});
    AddBody(crate, false);
    // Lets the crate settle on the floor before the push begins.
    Frames(10);

    for (int i = 0; i < 60; ++i) {
        // The step has already moved the transform, so each target starts from the last one
        // reached. 4/60 m per frame is 4 m/s, and 60 frames carry the pusher from z = -2 to 2.
        kin->MovePosition(pusher->transform().position() + Vector3(0, 0, 4.0f / 60.0f));
        Frame();
    }
    EXPECT_NEAR(pusher->transform().position().z, 2.0f, 1e-4f);  // exactly where it was sent
    EXPECT_NEAR(kin->velocity().z, 4.0f, 1e-2f);
    // The pusher's front face ends at 2.5 and the crate is 0.5 deep from its centre, which puts it
    // near 3; 2.8 leaves some slack.
    EXPECT_GT(crate->transform().position().z, 2.8f);  // pushed ahead of it
}

TEST_F(PhysicsTest, FrozenAxesStayStillUnderImpulsesAndGravity) {
    GameObject* go = Make("Ball", {1, 2, 3});
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = AddBody(go, false);
    rb->constraints.freezePositionX = true;
    rb->constraints.freezePositionY = true;
    rb->AddForce({5, 5, 5}, ForceMode::Impulse);
    // Replaces the velocity left by the impulse instead of adding to it, so z moves 3 * 0.5 = 1.5
    // m from 3 to 4.5. The frozen x and y ignore both calls, and y ignores gravity too.
    rb->SetVelocity({3, 3, 3});
    Frames(30);
    Vector3 p = go->transform().position();
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_NEAR(p.z, 4.5f, 1e-3f);  // 3 m/s for half a second
}

TEST_F(PhysicsTest, ABadMassFallsBackToOne) {
    GameObject* go = Make("Ball", {0, 0, 0});
    go->AddComponent<SphereCollider>();
    // With mass 1 in place of -3, the impulse of 2 gives 2 m/s; the raw value would send the ball
    // backwards.
    Rigidbody* rb = AddBody(go, false, -3);
    rb->useGravity = false;
    rb->AddForce({0, 0, 2}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-4f);
}
