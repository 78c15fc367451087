// The continuous sweep of a fast body: a small ball at 120 m/s moves 2 m a
// step, far more than a thin plate's thickness, so only the sweep keeps it
// from passing. It stops at the world and at other objects' bodies, and never
// at the bodies of its own object, which fly along with it.
#include "PhysicsFixture.h"
#include "platform/physics/CharacterJoint.h"

using namespace up;
using namespace up::test;

namespace {

constexpr float kBallSpeed = 120;  // m/s: 2 m per step, four times the sweep threshold
constexpr float kPlateZ = 1;       // a 0.1 thick plate across the ball's path, 1 m ahead

class SweepTest : public PhysicsTest {
protected:
    // A ball of radius 0.05 at the origin, without gravity.
    Rigidbody* Ball(Transform* parent = nullptr) {
        GameObject* go = Make("Ball", {0, 0, 0}, parent);
        go->AddComponent<SphereCollider>()->radius = 0.05f;
        Rigidbody* rb = AddBody(go, false);
        rb->useGravity = false;
        return rb;
    }
    GameObject* Plate(const std::string& name, float z, Transform* parent = nullptr) {
        GameObject* go = Make(name, {0, 0, z}, parent);
        AddBox(go, {2, 2, 0.1f});
        return go;
    }
    // A free body (no gravity) with a small box, as a link between others.
    Rigidbody* Link(const std::string& name, const Vector3& pos) {
        GameObject* go = Make(name, pos);
        AddBox(go, {0.05f, 0.05f, 0.05f});
        Rigidbody* rb = AddBody(go, false);
        rb->useGravity = false;
        return rb;
    }
    static void Join(Rigidbody* body, Rigidbody* to) { body->gameObject().AddComponent<CharacterJoint>()->connectedBody = to; }
};

enum class Ahead { StaticCollider, OtherKinematicBody, OtherDynamicBody, BodyOfItsOwnRoot };

struct StandingCase {
    const char* name;
    Ahead plate;
    bool stops;
};
void PrintTo(const StandingCase& c, std::ostream* os) { *os << c.name; }

class SweepAtAStandingPlate : public SweepTest, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(SweepAtAStandingPlate, StopsAtTheWorldAndOtherObjectsOnly) {
    const StandingCase c = GetParam();
    GameObject* root = Make("Figure", {0, 0, 0});
    Rigidbody* ball = Ball(&root->transform());
    GameObject* plate = Plate("Plate", kPlateZ, c.plate == Ahead::BodyOfItsOwnRoot ? &root->transform() : nullptr);
    if (c.plate != Ahead::StaticCollider) {
        Rigidbody* rb = AddBody(plate, c.plate != Ahead::OtherDynamicBody);
        rb->useGravity = false;
    }
    Frame();
    ball->SetVelocity({0, 0, kBallSpeed});
    Frames(4);
    float z = ball->transform().position().z;
    float plateZ = plate->transform().position().z;
    if (c.stops) EXPECT_LT(z, plateZ) << "the sweep kept it in front of the plate";
    else EXPECT_GT(z, plateZ + 4) << "its own body does not stop it";
}

INSTANTIATE_TEST_SUITE_P(Physics, SweepAtAStandingPlate,
                         ::testing::Values(StandingCase{"StaticCollider", Ahead::StaticCollider, true},
                                           StandingCase{"OtherKinematicBody", Ahead::OtherKinematicBody, true},
                                           StandingCase{"OtherDynamicBody", Ahead::OtherDynamicBody, true},
                                           StandingCase{"BodyOfItsOwnRoot", Ahead::BodyOfItsOwnRoot, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fault of a thrown ragdoll: the ball and a plate ahead of it fly at the
// same speed, as a limb flies with its hip. A sweep that took the plate for
// an obstacle would cut the ball's every step short and leave it behind.
enum class Tie { SameRoot, JointChain };
void PrintTo(Tie t, std::ostream* os) { *os << (t == Tie::SameRoot ? "SameRoot" : "JointChain"); }

class SweepWithinOneObject : public SweepTest, public ::testing::WithParamInterface<Tie> {};

TEST_P(SweepWithinOneObject, AFastBodyKeepsPaceWithPartsFlyingAlong) {
    GameObject* root = Make("Figure", {0, 0, 0});
    Rigidbody* ball = nullptr;
    Rigidbody* plate = nullptr;
    std::vector<Rigidbody*> all;
    if (GetParam() == Tie::SameRoot) {
        ball = Ball(&root->transform());
        plate = AddBody(Plate("Plate", kPlateZ, &root->transform()), false);
        plate->useGravity = false;
        all = {ball, plate};
    } else {
        // Three separate roots: ball - link - link - plate, none joined to the ball directly but one.
        ball = Ball();
        Rigidbody* a = Link("LinkA", {0, 1.5f, 0});
        Rigidbody* b = Link("LinkB", {0, 1.5f, kPlateZ});
        plate = AddBody(Plate("Plate", kPlateZ), false);
        plate->useGravity = false;
        Join(a, ball);
        Join(b, a);
        Join(plate, b);
        all = {ball, a, b, plate};
    }
    Frame();
    for (Rigidbody* rb : all) rb->SetVelocity({0, 0, kBallSpeed});
    const int steps = 10;
    Frames(steps);
    const float expected = kBallSpeed * steps / 60;
    EXPECT_NEAR(ball->transform().position().z, expected, 0.05f) << "no step cut short";
    EXPECT_NEAR(plate->transform().position().z, kPlateZ + expected, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Physics, SweepWithinOneObject, ::testing::Values(Tie::SameRoot, Tie::JointChain),
                         [](const auto& info) { return info.param == Tie::SameRoot ? "SameRoot" : "JointChain"; });

}  // namespace
