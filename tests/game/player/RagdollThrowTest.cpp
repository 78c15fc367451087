// A thousand seeded finish throws of the real humanoid ragdoll, at launch
// speeds from 10 to 100 mph, on bare physics steps over a runway like the
// goal's (one long box): the hip never stalls in the air, and once the
// flight is over every body lies on the surface and the limbs that may touch
// lie apart.
#include "tests/game/player/PlayerFixture.h"

#include <cmath>
#include <set>
#include <utility>

#include "game/player/Movement.h"
#include "game/player/Ragdoll.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace up::test {
namespace {

constexpr int kShards = 10, kThrowsPerShard = 100;  // 1,000 throws, in shards that run side by side
constexpr float kStep = 1.0f / 60.0f;
constexpr float kAirborneHip = 1.2f;        // m: a hip this high is off the ground (riding, it stands at 0.95)
constexpr float kLongestFlight = 20;        // s from the throw to the end of the flight
constexpr float kSettle = 1;                // s after the flight's end before the pose is measured
// How deep a body may lie in the runway or two limbs in each other at rest:
// a contact settles a few millimetres deep, and a light forearm caught under
// the torso a few centimetres. (Measured over the 1,000 throws: the deepest
// 4.8 cm into the runway and 4.1 cm into another limb, 2 and 5 throws beyond
// 2.5 cm.)
constexpr float kTypicalDepth = 0.025f;  // m, exceeded in at most kOutliers throws of a shard
constexpr int kOutliers = 2;
constexpr float kDeepest = 0.06f;        // m, never exceeded

struct ThrowResult {
    float worstCut = 0;            // largest share of an airborne hip step lost (0: moved as fast as it flies)
    float slowestAirborne = 1e9f;  // m/s, lowest hip speed while airborne
    float restSeconds = -1;        // from the throw to the flight's end; -1: not within kLongestFlight
    float lowest = 1e9f;           // m, lowest point of any body at rest (the surface is y = 0)
    std::string lowestBody;
    float deepestLimbs = 0;        // m, deepest overlap of two limbs at rest
    std::string deepestPair;
};

// The lowest point of a box or capsule collider, world y.
float LowestPoint(const Collider& c) {
    const Transform& t = c.transform();
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        float low = 1e9f;
        for (int i = 0; i < 8; ++i) {
            Vector3 corner = box->center + 0.5f * box->size * Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            low = std::min(low, t.TransformPoint(corner).y);
        }
        return low;
    }
    auto* cap = dynamic_cast<const CapsuleCollider*>(&c);
    if (!cap) return t.position().y;
    Vector3 axis(0);
    axis[int(cap->direction)] = std::max(cap->height * 0.5f - cap->radius, 0.0f);
    return std::min(t.TransformPoint(cap->center + axis).y, t.TransformPoint(cap->center - axis).y) - cap->radius;
}

class RagdollThrows : public PlayerFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        GameObject* floor = scene.CreateGameObject("Runway");  // top at y = 0, from behind the rider to 250 ahead
        floor->transform().SetPosition({0, -0.5f, 120});
        floor->AddComponent<BoxCollider>()->size = {6, 1, 260};
        movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    }

    // A throw as the finish launch makes it, stepped on the physics world
    // alone until the flight ends as the game decides it (the hip down and
    // still); the rider is removed afterwards.
    ThrowResult Throw(float mph, float yaw) {
        GameObject* go = Spawn("HumanoidRagdollPrefab");
        go->transform().SetRotation(EulerDegrees({0, yaw, 0}));
        Ragdoll* r = go->GetComponent<Ragdoll>();
        r->SetRagdollState(true);
        Rigidbody* hip = r->GetHip();
        hip->constraints.freezePositionX = true;
        float force = movement->LaunchForce(mph, 120);
        r->Velocity({0, 0.7f * force, force});
        scene.EndFrame();

        PhysicsWorld& world = PhysicsWorld::For(scene);
        ThrowResult out;
        int still = 0;
        Vector3 last = hip->transform().position();
        for (int i = 0; i < int(kLongestFlight / kStep) && still < 30; ++i) {
            world.Step(kStep);
            Vector3 p = hip->transform().position();
            float speed = glm::length(hip->velocity());
            if (p.y > kAirborneHip) {
                // Off the ground the hip moves as fast as it flies, unless a sweep cut its step short.
                float moved = glm::distance(p, last) / kStep;
                out.worstCut = std::max(out.worstCut, speed > 0 ? 1 - moved / speed : 0.0f);
                out.slowestAirborne = std::min(out.slowestAirborne, speed);
            }
            last = p;
            still = p.y < 1 && speed < 0.05f ? still + 1 : 0;
            if (still == 30) out.restSeconds = float(i + 1) * kStep;
        }
        if (out.restSeconds > 0) {
            for (int i = 0; i < int(kSettle / kStep); ++i) world.Step(kStep);
            Measure(*r, out);
        }
        Destroy(&hip->gameObject());
        Destroy(go);
        scene.EndFrame();
        return out;
    }

    // Rest heights, and overlaps of limbs that are not joined to each other.
    static void Measure(Ragdoll& r, ThrowResult& out) {
        std::vector<Collider*> colliders;
        std::set<std::pair<const Rigidbody*, const Rigidbody*>> joined;
        for (const auto& b : r.ragdollBodies) {
            for (Collider* c : b->gameObject().GetComponents<Collider>()) colliders.push_back(c);
            if (Joint* j = b->GetComponent<Joint>(); j && j->connectedBody) {
                joined.insert({b.Get(), j->connectedBody.Get()});
                joined.insert({j->connectedBody.Get(), b.Get()});
            }
        }
        for (Collider* c : colliders)
            if (float low = LowestPoint(*c); low < out.lowest) {
                out.lowest = low;
                out.lowestBody = c->gameObject().name;
            }
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t k = i + 1; k < colliders.size(); ++k) {
                Rigidbody* a = colliders[i]->attachedRigidbody();
                Rigidbody* b = colliders[k]->attachedRigidbody();
                if (a == b || joined.count({a, b})) continue;
                float depth = Physics::Penetration(*colliders[i], *colliders[k]);
                if (depth > out.deepestLimbs) {
                    out.deepestLimbs = depth;
                    out.deepestPair = a->gameObject().name + " and " + b->gameObject().name;
                }
            }
    }

    Movement* movement = nullptr;
};

TEST_P(RagdollThrows, NeverStallInTheAirAndComeToRestOnTheSurfaceApart) {
    const int shard = GetParam();
    int sunk = 0, caught = 0;  // throws beyond kTypicalDepth
    for (int n = 0; n < kThrowsPerShard; ++n) {
        const int seed = shard * kThrowsPerShard + n;
        Random::InitState(uint64_t(seed + 1));
        const float mph = Random::Range(10.0f, 100.0f);
        const float yaw = 180 + Random::Range(-4.0f, 4.0f);  // about as the launch turns the rider
        SCOPED_TRACE(testing::Message() << "throw " << seed << ": " << mph << " mph, yaw " << yaw);
        ThrowResult t = Throw(mph, yaw);
        EXPECT_LT(t.worstCut, 0.5f) << "a step in the air was cut short";
        EXPECT_GT(t.slowestAirborne, 1.0f) << "the hip hung in the air";
        EXPECT_GT(t.restSeconds, 0) << "the flight never ended";
        if (t.restSeconds < 0) continue;
        EXPECT_GT(t.lowest, -kDeepest) << t.lowestBody << " sank into the runway";
        EXPECT_LT(t.deepestLimbs, kDeepest) << t.deepestPair << " sank into each other";
        sunk += t.lowest < -kTypicalDepth;
        caught += t.deepestLimbs > kTypicalDepth;
    }
    EXPECT_LE(sunk, kOutliers) << "throws with a body deeper than " << kTypicalDepth << " m in the runway";
    EXPECT_LE(caught, kOutliers) << "throws with limbs deeper than " << kTypicalDepth << " m in each other";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RagdollThrows, ::testing::Range(0, kShards), [](const auto& info) {
    return "Throws" + std::to_string(info.param * kThrowsPerShard) + "To" +
           std::to_string((info.param + 1) * kThrowsPerShard - 1);
});

}  // namespace
}  // namespace up::test
