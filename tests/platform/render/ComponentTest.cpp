// Render components without GL: particles, lines, cameras.
#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace up {
namespace {

// Drives particle systems, line renderers and cameras directly and reads their state back, with no
// frame planned or drawn. The particle tests take a silenced system from MakeSystem, set the
// fields they need, then call Play and Simulate for timed emission or Emit for an immediate count.
// Time moves solely through the step passed to Simulate, so ages and burst times can be worked out
// by hand. The returned pointer belongs to an object in the caller's scene and must not be used
// after that scene is gone.
ParticleSystem* MakeSystem(Scene& scene) {
    auto* ps = scene.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
    ps->Stop(true);  // created playing with defaults; tests set up their own
    ps->rateOverTime = 0;
    return ps;
}

TEST(ParticleSystem, BurstsFireOncePerCycleAndLoop) {
    Scene scene;
    auto* ps = MakeSystem(scene);
    ps->duration = 1;
    // The steps below add up to 3.1 s, so a lifetime of 5 keeps particles from dying and the count
    // rises with the bursts alone.
    ps->startLifetime = {5, 5};
    ps->bursts = {{0.5f, 3}, {0, 2}};  // any order
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 2);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(0.5f);  // crosses into the second cycle: its time-0 burst
    EXPECT_EQ(ps->particleCount(), 7);
    ps->looping = false;
    // The clock goes from 1.1 to 3.1 s: the burst at 1.5 adds 3, and the cycle ends at 2.0 without
    // a third time-0 burst, so 7 + 3 = 10. The system is no longer playing but still alive,
    // because its particles are.
    ps->Simulate(2.0f);  // finishes the cycle (burst at 0.5) and stops
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
}

TEST(ParticleSystem, RateEmitsOverTimeAndParticlesDieAtTheirLifetime) {
    Scene scene;
    auto* ps = MakeSystem(scene);
    ps->rateOverTime = 10;
    ps->startLifetime = {0.55f, 0.55f};
    ps->Play();
    for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);  // 0.5 s: 5 particles, none old enough to die
    EXPECT_EQ(ps->particleCount(), 5);
    // Stop ends the emission, so particles that die are not replaced and the count can fall. One
    // more second then outlasts the 0.55 s lifetime of the youngest.
    ps->Stop();
    ps->Simulate(0.1f);  // the first ones pass 0.55 s
    EXPECT_LT(ps->particleCount(), 5);
    ps->Simulate(1.0f);
    EXPECT_FALSE(ps->isAlive());
}

TEST(ParticleSystem, GravityDragAndTheCap) {
    Scene scene;
    auto* ps = MakeSystem(scene);
    ps->shape = ParticleShape::Point;
    ps->startSpeed = {0, 0};
    ps->startLifetime = {10, 10};
    ps->gravityModifier = 1;
    ps->maxParticles = 4;
    ps->Emit(10);
    // The cap cuts a request short instead of refusing it: 10 are asked for, 4 are made.
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Simulate(1.0f);
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 1e-4f);
    // This pins the order inside a step: velocity is updated first, and the new velocity moves the
    // particle, giving about -9.81 after one step of 1 s. Moving by the average velocity would
    // give about -4.9 and fail.
    EXPECT_LT(ps->particles()[0].position.y, -9.0f);
}

TEST(ParticleSystem, WorldSpaceParticlesStayWhereTheyWereEmitted) {
    Scene scene;
    auto* local = MakeSystem(scene);
    auto* world = MakeSystem(scene);
    world->simulationSpace = ParticleSpace::World;
    for (auto* ps : {local, world}) {
        // A point shape and zero speed add no offset of their own, so the stored position shows
        // nothing but the choice of space.
        ps->shape = ParticleShape::Point;
        ps->startSpeed = {0, 0};
        ps->startLifetime = {10, 10};
        ps->transform().SetPosition({0, 0, 10});
        ps->Emit(1);
        ps->transform().SetPosition({0, 0, 50});  // the emitter moves on (a road segment)
    }
    EXPECT_EQ(local->particles()[0].position, Vector3(0, 0, 0));  // relative: follows the object
    EXPECT_EQ(world->particles()[0].position, Vector3(0, 0, 10));
}

TEST(ParticleSystem, SameSeedSameParticles) {
    auto run = [] {
        // Seeded before the scene is built, so random draws made during setup or emission start
        // from the same state in both runs. The comparison below is exact, without a tolerance.
        Random::InitState(42);
        Scene scene;
        auto* ps = MakeSystem(scene);
        ps->shape = ParticleShape::Cone;
        ps->startSpeed = {1, 5};
        ps->palette = {Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
        ps->Emit(20);
        ps->Simulate(0.3f);
        // Copied out, because the scene and its particle system are destroyed when the lambda
        // returns.
        std::vector<Particle> out = ps->particles();
        return out;
    };
    auto a = run(), b = run();
    ASSERT_EQ(a.size(), 20u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].color, b[i].color);
    }
}

TEST(LineRenderer, PositionsGrowShrinkAndIgnoreBadIndices) {
    Scene scene;
    auto* lr = scene.CreateGameObject("Skid")->AddComponent<LineRenderer>();
    EXPECT_EQ(lr->positionCount(), 0);
    lr->SetPositionCount(2);
    lr->SetPosition(1, {1, 2, 3});
    lr->SetPositionCount(4);  // new points copy the last one
    EXPECT_EQ(lr->GetPosition(3), Vector3(1, 2, 3));
    // Index 7 is outside the four points: the write is dropped without growing the line, and the
    // read gives a zero vector.
    lr->SetPosition(7, {9, 9, 9});
    EXPECT_EQ(lr->positionCount(), 4);
    EXPECT_EQ(lr->GetPosition(7), Vector3(0));
    lr->SetPositionCount(1);
    EXPECT_EQ(lr->positions(), std::vector<Vector3>{Vector3(0)});
}

TEST(Camera, ScreenPointsRoundTripAndMainPrefersTheTag) {
    // The screen size is static state and the conversions below depend on it: the point (270, 480)
    // is the centre because it is half of 540 x 960.
    Renderer::SetScreenSize(540, 960);
    Scene scene;
    // The untagged camera is created first, so creation order alone cannot explain why main()
    // picks the other one. With the tagged one inactive, main() falls back to this one.
    auto* other = scene.CreateGameObject("Other")->AddComponent<Camera>();
    auto* cam = scene.CreateGameObject("Main")->AddComponent<Camera>();
    cam->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), cam);
    cam->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), other);
    cam->gameObject().SetActive(true);

    cam->transform().SetPosition({1, 4, -6});
    cam->transform().SetEulerAngles({15, 10, 0});
    Vector3 world(2, 0, 12);
    Vector3 s = cam->WorldToScreenPoint(world);
    EXPECT_GT(s.z, 0);
    // s.z carries the distance from the camera, and it is needed to go back: x and y alone
    // describe a whole ray of points.
    Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);
    // The centre of the screen looks straight ahead; y grows upward.
    Ray r = cam->ScreenPointToRay({270, 480});
    EXPECT_NEAR(glm::dot(r.direction, cam->transform().forward()), 1.0f, 1e-5f);
    EXPECT_GT(cam->WorldToScreenPoint(world + Vector3(0, 1, 0)).y, s.y);
}

}  // namespace
}  // namespace up
