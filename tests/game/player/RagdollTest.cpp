// The humanoid ragdoll template: animated and kinematic while riding,
// physical once thrown; velocity changes and impulses; layers; and the throw
// over a floor like the finish runway's, from the weakest launch to the
// strongest, which decides which multiplier tiles the rider can reach.
#include "tests/game/player/PlayerFixture.h"

#include <cmath>
#include <functional>

#include "game/player/Ragdoll.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralRig.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/platform/WasmLimits.h"

namespace up::test {
namespace {

// The finish runway's tiles stand every 8 units from 5 units past the
// barrier, where the rider is thrown from; a tile lights with the hip 2.2
// short of it.
constexpr float kFirstTileZ = 5, kTileSpacing = 8, kTileReach = 2.2f;
int TilesLit(float hipZ) { return hipZ + kTileReach < kFirstTileZ ? 0 : 1 + int((hipZ + kTileReach - kFirstTileZ) / kTileSpacing); }

class RagdollTest : public PlayerFixture {
protected:
    Ragdoll* SpawnRagdoll(Transform* parent = nullptr) {
        GameObject* go = Spawn("HumanoidRagdollPrefab", parent);
        return go ? go->GetComponent<Ragdoll>() : nullptr;
    }
    // The finish's floor: 6 wide, top at y = 0, from z = 0 to 252, and its end wall.
    void Runway() {
        GameObject* floor = scene.CreateGameObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 126});
        floor->AddComponent<BoxCollider>()->size = {6, 1, 252};
        GameObject* wall = scene.CreateGameObject("RunwayEnd");
        wall->transform().SetPosition({0, 0, 250});
        BoxCollider* w = wall->AddComponent<BoxCollider>();
        w->center = {0, 1.5f, 0.5f};
        w->size = {6, 3, 1};
    }
};

TEST_F(RagdollTest, RidesKinematicAndAnimatedThenFallsFreeInWorldSpace) {
    GameObject* holder = scene.CreateGameObject("Vehicle");
    holder->transform().SetPosition({1, 0.5f, 0});
    holder->transform().SetLocalScale({2, 2, 2});
    Ragdoll* r = SpawnRagdoll(&holder->transform());
    ASSERT_NE(r, nullptr);
    Animator* anim = r->gameObject().AddComponent<Animator>();
    r->Setup(anim, false);
    ASSERT_EQ(r->ragdollBodies.size(), 11u) << "one body per bone, collected by the ragdoll itself";
    EXPECT_EQ(r->GetHip()->gameObject().name, "Hip") << "the hip comes first";
    for (const auto& b : r->ragdollBodies) {
        EXPECT_TRUE(b->isKinematic);
        EXPECT_FALSE(b->useGravity);
        EXPECT_FALSE(b->GetComponent<Collider>()->enabled()) << b->gameObject().name;
    }
    EXPECT_TRUE(anim->enabled());
    Frames(10);
    const Vector3 riding = r->GetHip()->transform().position();
    EXPECT_NEAR(riding.y, 0.5f + 2 * 0.95f, 1e-3f) << "kinematic: the hip rides where the bone is";

    r->SetRagdollState(true);
    EXPECT_EQ(r->transform().parent(), nullptr);
    EXPECT_EQ(r->GetHip()->transform().parent(), nullptr);
    EXPECT_EQ(r->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(anim->enabled());
    for (const auto& b : r->ragdollBodies) {
        EXPECT_FALSE(b->isKinematic);
        EXPECT_TRUE(b->useGravity);
        EXPECT_TRUE(b->GetComponent<Collider>()->enabled()) << b->gameObject().name;
    }
    holder->transform().SetPosition({-5, 3, 7});
    Frames(30);
    const Vector3 p = r->GetHip()->transform().position();
    EXPECT_NEAR(p.x, riding.x, 0.5f) << "moving the old parent leaves the bodies where they were";
    EXPECT_LT(p.y, riding.y - 0.5f) << "and gravity pulls them down";

    r->SetRagdollState(false);
    EXPECT_TRUE(r->GetHip()->isKinematic);
    EXPECT_TRUE(anim->enabled());
}

TEST_F(RagdollTest, TheProceduralRigGoesWhenThePhysicsTakesOver) {
    Ragdoll* r = SpawnRagdoll();
    auto* rig = r->GetHip()->gameObject().AddComponent<ProceduralRig>();
    Ref<ProceduralRig> ref(rig);
    Frame();
    r->SetRagdollState(true);
    Frame();
    EXPECT_FALSE(ref) << "destroyed, so it no longer poses the bodies";
}

TEST_F(RagdollTest, ForceIgnoresMassAndVelocityPushesTheHipAlone) {
    Ragdoll* r = SpawnRagdoll();
    r->transform().SetPosition({0, 50, 0});  // far above anything
    r->SetRagdollState(true);
    r->Force({0, 0, 10});
    for (const auto& b : r->ragdollBodies) EXPECT_NEAR(b->velocity().z, 10, 1e-3f) << b->gameObject().name;

    Ragdoll* light = SpawnRagdoll();
    light->transform().SetPosition({20, 50, 0});
    light->SetRagdollState(true);
    light->GetHip()->mass = 3;
    Ragdoll* heavy = SpawnRagdoll();
    heavy->transform().SetPosition({40, 50, 0});
    heavy->SetRagdollState(true);
    heavy->GetHip()->mass = 12;
    Frame();
    light->Velocity({0, 70, 100});
    heavy->Velocity({0, 70, 100});
    EXPECT_NEAR(light->GetHip()->velocity().z, 100.f / 3, 0.5f);
    EXPECT_NEAR(heavy->GetHip()->velocity().z, 100.f / 12, 0.5f);
    EXPECT_NEAR(heavy->GetHip()->velocity().y / heavy->GetHip()->velocity().z, 0.7f, 0.05f);
    EXPECT_NEAR(light->ragdollBodies[1]->velocity().z, 0, 0.5f) << "the other bodies only follow through the joints";
}

TEST_F(RagdollTest, SetLayerMovesEveryColliderObject) {
    Ragdoll* r = SpawnRagdoll();
    r->SetLayer(14);
    int colliders = 0;
    for (Collider* c : r->gameObject().GetComponentsInChildren<Collider>(true)) {
        EXPECT_EQ(c->gameObject().layer, 14) << c->gameObject().name;
        ++colliders;
    }
    EXPECT_GE(colliders, 11);
}

struct Flight {
    float peak = 0;        // highest hip y
    float restZ = 0;       // hip z once it rests
    float restTime = -1;   // seconds from the throw to rest (speed < 0.05, height <= 1); -1 = not within 15 s
    float largestX = 0;    // largest |x| of the hip on the way
};

// Throws as the finish launch does: limp, the hip's x frozen, the impulse on the hip.
Flight Throw(Ragdoll& r, float force, const std::function<void()>& frame) {
    r.SetRagdollState(true);
    Rigidbody* hip = r.GetHip();
    hip->constraints.freezePositionX = true;
    r.Velocity({0, 0.7f * force, force});
    Flight f;
    for (int i = 0; i < 15 * 60; ++i) {
        frame();
        Vector3 p = hip->transform().position();
        f.peak = std::max(f.peak, p.y);
        f.largestX = std::max(f.largestX, std::fabs(p.x));
        if (i >= 60 && p.y <= 1 && glm::length(hip->velocity()) < 0.05f) {
            f.restTime = float(i + 1) / 60;
            f.restZ = p.z;
            break;
        }
    }
    return f;
}

TEST_F(RagdollTest, WeakestLaunchLightsTheFirstTileAndTheStrongestTheFarOnes) {
    // The tile bands hold for the desktop's Bullet; a tumbling throw comes to
    // rest elsewhere with emscripten's build of it (the weakest one a tile on).
    UPSHIFT_SKIP_IN_WASM("the rest points of tumbling throws differ with Bullet built by emscripten");
    Runway();
    struct Case { float force; int fewestTiles, mostTiles; float longestSeconds; } cases[] = {
        {120, 1, 1, 4},    // 10 mph or less at the barrier
        {410, 7, 11, 8},   // halfway to 80 % of the top road speed
        {700, 18, 24, 11}, // 80 % of the top road speed (96 mph) or more
    };
    float lastRest = -1;
    for (const Case& c : cases) {
        // A throw tumbles: each strength is tried from three slightly different starting turns.
        float nearest = 1e9f;
        for (float turn : {179.f, 180.f, 181.5f}) {
            SCOPED_TRACE(testing::Message() << "force " << c.force << ", turn " << turn);
            Ragdoll* r = SpawnRagdoll();
            r->transform().SetRotation(EulerDegrees({0, turn, 0}));  // about as the launch makes it
            Frames(2);
            Flight f = Throw(*r, c.force, [this] { Frame(); });
            ASSERT_GT(f.restTime, 0) << "never came to rest";
            EXPECT_LE(f.restTime, c.longestSeconds);
            EXPECT_GE(TilesLit(f.restZ), c.fewestTiles) << "rests at z " << f.restZ;
            EXPECT_LE(TilesLit(f.restZ), c.mostTiles) << "rests at z " << f.restZ;
            EXPECT_EQ(f.largestX, 0) << "the hip stays in the road's vertical plane";
            nearest = std::min(nearest, f.restZ);
            Destroy(&r->GetHip()->gameObject());
            Destroy(&r->gameObject());
            Frame();
        }
        EXPECT_GT(nearest, lastRest) << "a stronger launch flies farther, force " << c.force;
        lastRest = nearest;
    }
}

}  // namespace
}  // namespace up::test
