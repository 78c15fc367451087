// Cost of one physics step (sync with the scene, simulate, write back,
// trigger calls) in the scenes the game builds: a thrown ten-body rider over
// the runway, 300 kinematic triggers on the move, and a road of 300 static
// colliders carried by their segments past the player; plus the two queries.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace up;

// Each world.Step in these benchmarks simulates this same slice, so the work measured doesn't
// depend on how fast the machine gets through the loop. It also sets the speeds: moving something
// 1 unit per step means 60 units per second.
constexpr float kDt = 1.0f / 60.0f;

// Counts trigger calls so that the dispatch is not optimised away.
struct Counter : Component {
    // Shared by every Counter and never set back to zero, so it keeps growing across benchmarks
    // and across repeated runs of one benchmark. Readers must note the value before their loop and
    // use the difference.
    static inline long calls = 0;
    void OnTriggerEnter(Collider&) override { ++calls; }
};

// `pos` is a world position, because it is set with SetPosition after the parent is attached. Code
// that needs an offset from a parent, such as Limb, calls SetLocalPosition itself.
GameObject* Make(Scene& s, const std::string& name, const Vector3& pos, Transform* parent = nullptr) {
    GameObject* go = s.CreateGameObject(name, parent);
    go->transform().SetPosition(pos);
    return go;
}

BoxCollider* Box(GameObject* go, const Vector3& size, bool trigger) {
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

// Adds no collider: callers attach a shape to the same object. Bodies meant to be moved by their
// transforms pass kinematic = true.
Rigidbody* Body(GameObject* go, bool kinematic, float mass = 1) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->mass = mass;
    return rb;
}

// A limb: a body with a capsule along `dir`, hung on `parent` by a joint.
Rigidbody* Limb(Scene& s, const char* name, Transform* at, const Vector3& local, float mass, float radius,
                float length, CapsuleDirection dir, const Vector3& centre, Rigidbody* parent, bool hinge) {
    // The limb becomes a child of `at` in the transform tree as well as being jointed to `parent`,
    // so `local` is an offset from the limb it hangs on.
    GameObject* go = s.CreateGameObject(name, at);
    go->transform().SetLocalPosition(local);
    // Limbs start kinematic, so a rider holds its built pose until Launch releases it.
    Rigidbody* rb = Body(go, true, mass);
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->radius = radius;
    cap->height = length;
    cap->direction = dir;
    cap->center = centre;
    // The hip passes no parent and so gets no joint, which is why ten bodies have nine joints.
    if (parent) {
        // Only the forearms ask for a hinge, which bends about a single axis; the other joints are
        // character joints. Both casts to Joint* are needed to give the conditional one common
        // type.
        Joint* j = hinge ? static_cast<Joint*>(go->AddComponent<HingeJoint>())
                         : static_cast<Joint*>(go->AddComponent<CharacterJoint>());
        j->connectedBody = parent;
        // The axis points from the joint along the limb, with its sign taken from the side the
        // capsule's centre lies on. UpperArmL has centre.x = -0.15 and gets (-1, 0, 0), UpperArmR
        // gets (1, 0, 0), and a leg with centre.y = -0.4 gets (0, -1, 0).
        j->axis = dir == CapsuleDirection::X ? Vector3(centre.x < 0 ? -1 : 1, 0, 0) : Vector3(0, centre.y < 0 ? -1 : 1, 0);
    }
    return rb;
}

// The same rider as the tests' template: ten bodies, nine joints.
std::vector<Rigidbody*> BuildRider(Scene& s) {
    // The root carries no body; it only groups the limbs, so that destroying this one object
    // removes the whole rider.
    GameObject* root = Make(s, "Rider", {0, 0, 0});
    std::vector<Rigidbody*> b;
    using D = CapsuleDirection;
    // Limbs are built from the hip outwards, since each call needs the transform and body of the
    // limb before it.
    Rigidbody* hip = Limb(s, "Hip", &root->transform(), {0, 1, 0}, 3, 0.15f, 0.4f, D::X, {0, 0, 0}, nullptr, false);
    Rigidbody* spine = Limb(s, "Spine", &hip->transform(), {0, 0.2f, 0}, 2.5f, 0.13f, 0.3f, D::Y, {0, 0.12f, 0}, hip, false);
    Rigidbody* chest = Limb(s, "Chest", &spine->transform(), {0, 0.3f, 0}, 2.5f, 0.15f, 0.35f, D::Y, {0, 0.12f, 0}, spine, false);
    Rigidbody* head = Limb(s, "Head", &chest->transform(), {0, 0.35f, 0}, 1.5f, 0.12f, 0.24f, D::Y, {0, 0.12f, 0}, chest, false);
    Rigidbody* armL = Limb(s, "UpperArmL", &chest->transform(), {-0.22f, 0.25f, 0}, 1, 0.06f, 0.3f, D::X, {-0.15f, 0, 0}, chest, false);
    Rigidbody* foreL = Limb(s, "ForeArmL", &armL->transform(), {-0.3f, 0, 0}, 0.75f, 0.05f, 0.28f, D::X, {-0.14f, 0, 0}, armL, true);
    Rigidbody* armR = Limb(s, "UpperArmR", &chest->transform(), {0.22f, 0.25f, 0}, 1, 0.06f, 0.3f, D::X, {0.15f, 0, 0}, chest, false);
    Rigidbody* foreR = Limb(s, "ForeArmR", &armR->transform(), {0.3f, 0, 0}, 0.75f, 0.05f, 0.28f, D::X, {0.14f, 0, 0}, armR, true);
    Rigidbody* legL = Limb(s, "LegL", &hip->transform(), {-0.1f, -0.1f, 0}, 2, 0.08f, 0.8f, D::Y, {0, -0.4f, 0}, hip, false);
    Rigidbody* legR = Limb(s, "LegR", &hip->transform(), {0.1f, -0.1f, 0}, 2, 0.08f, 0.8f, D::Y, {0, -0.4f, 0}, hip, false);
    // The hip must stay first: Launch pushes element 0, and the ragdoll benchmark finds the
    // rider's root as the parent of element 0.
    return {hip, spine, chest, head, armL, foreL, armR, foreR, legL, legR};
}

void Launch(const std::vector<Rigidbody*>& bodies, float force) {
    // Every body has to be dynamic before the impulse, as a kinematic body doesn't respond to
    // forces and would hold back the limbs jointed to it.
    for (Rigidbody* rb : bodies) rb->isKinematic = false;
    // Only the hip is kept from drifting sideways; the other limbs can still swing in x.
    bodies[0]->constraints.freezePositionX = true;
    // The impulse goes to the hip alone and the joints drag the rest along. With force 300 it is
    // (0, 210, 300); shared over the rider's total mass of 17, that gives about 12 units per
    // second up and 18 forward.
    bodies[0]->AddForce({0, 0.7f * force, force}, ForceMode::Impulse);
}

// One step of a rider thrown with the launch's middle force, over a runway;
// a fresh rider is thrown every 4 seconds (flight, landing and sliding).
void BM_StepThrownRagdoll(benchmark::State& state) {
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::For(scene);
    Box(Make(scene, "Runway", {0, -0.5f, 100}), {10, 1, 240}, false);
    GameObject* rider = nullptr;
    std::vector<Rigidbody*> bodies;
    int step = 0;
    for (auto _ : state) {
        if (step % 240 == 0) {
            state.PauseTiming();
            if (rider) scene.DestroyImmediate(rider);
            bodies = BuildRider(scene);
            rider = &bodies[0]->transform().parent()->gameObject();
            world.Step(kDt);
            Launch(bodies, 300);
            state.ResumeTiming();
        }
        world.Step(kDt);
        ++step;
    }
    benchmark::DoNotOptimize(bodies[0]->transform().position());
}
BENCHMARK(BM_StepThrownRagdoll)->Unit(benchmark::kMicrosecond);

// A kinematic trigger box at the origin, counting the trigger entries it gets.
void AddPlayerTrigger(Scene& scene) {
    GameObject* player = Make(scene, "Player", {0, 0, 0});
    Body(player, true);
    Box(player, {1, 1, 2}, true);
    player->AddComponent<Counter>();
}

// Times one step an iteration after carrying each of `movers` one unit
// toward the player (60 units per second), put back 120 units ahead once it
// is behind `wrapZ`; reports the trigger entries per step.
void TimeStepsCarrying(benchmark::State& state, PhysicsWorld& world, const std::vector<Transform*>& movers, float wrapZ) {
    world.Step(kDt);
    long before = Counter::calls;
    for (auto _ : state) {
        for (Transform* t : movers) {
            Vector3 p = t->localPosition();
            p.z -= 1.0f;
            if (p.z < wrapZ) p.z += 120;
            t->SetLocalPosition(p);
        }
        world.Step(kDt);
    }
    state.counters["enters/step"] = benchmark::Counter(double(Counter::calls - before) / double(state.iterations()));
}

// 300 kinematic bodies with trigger boxes (rivals, gates) moved by their
// transforms every step toward a kinematic player trigger, wrapping around.
void BM_Step300MovingKinematicTriggers(benchmark::State& state) {
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::For(scene);
    AddPlayerTrigger(scene);
    std::vector<Transform*> movers;
    for (int i = 0; i < 300; ++i) {
        GameObject* go = Make(scene, std::string("T").append(std::to_string(i)), {float(i % 5) - 2.0f, 0, 2.0f * float(i / 5)});
        Body(go, true);
        Box(go, {0.8f, 0.8f, 0.8f}, true);
        movers.push_back(&go->transform());
    }
    TimeStepsCarrying(state, world, movers, -10);
}
BENCHMARK(BM_Step300MovingKinematicTriggers)->Unit(benchmark::kMicrosecond);

// The road: 6 segments of 50 static colliders each (coins, ramps, pieces,
// buildings), carried by their segment past a kinematic player trigger.
void BM_Step300StaticCollidersOnMovingSegments(benchmark::State& state) {
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::For(scene);
    AddPlayerTrigger(scene);
    std::vector<Transform*> segments;
    for (int s = 0; s < 6; ++s) {
        GameObject* seg = Make(scene, "Segment", {0, 0, 20.0f * float(s)});
        segments.push_back(&seg->transform());
        for (int i = 0; i < 50; ++i) {
            bool building = i >= 30;
            Vector3 local = building ? Vector3(i % 2 ? 8.0f : -8.0f, -10, float(i - 30)) : Vector3(float(i % 3) - 1, 0, float(i) * 0.6f);
            GameObject* go = scene.CreateGameObject(building ? "Building" : "Coin", &seg->transform());
            go->transform().SetLocalPosition(local);
            Box(go, building ? Vector3(4, 10, 4) : Vector3(0.5f, 0.5f, 0.5f), !building);
        }
    }
    TimeStepsCarrying(state, world, segments, -20);
}
BENCHMARK(BM_Step300StaticCollidersOnMovingSegments)->Unit(benchmark::kMicrosecond);

// The two queries the game asks every frame or in a pass, among 300 colliders.
void BM_RaycastAmong300(benchmark::State& state) {
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::For(scene);
    for (int i = 0; i < 300; ++i) {
        GameObject* go = Make(scene, "Piece", {float(i % 10) - 5, -0.1f, 2.0f * float(i / 10)});
        go->layer = i % 3 == 0 ? 9 : 0;
        Box(go, {1, 0.2f, 2}, false);
    }
    world.Step(kDt);
    int hits = 0;
    float z = 0;
    for (auto _ : state) {
        hits += Physics::Raycast({0, 0.5f, z}, {0, -1, 0}, 1, 1 << 9);
        z = z > 58 ? 0 : z + 0.37f;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastAmong300);

void BM_OverlapSphereAmong300(benchmark::State& state) {
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::For(scene);
    for (int i = 0; i < 300; ++i) {
        GameObject* go = Make(scene, "Building", {12.0f * float(i % 20), 0, 12.0f * float(i / 20)});
        go->layer = 10;
        Box(go, {4, 10, 4}, false);
    }
    world.Step(kDt);
    size_t found = 0;
    float x = 0;
    for (auto _ : state) {
        found += Physics::OverlapSphere({x, 0, 50}, 10, 1 << 10).size();
        x = x > 230 ? 0 : x + 3.1f;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_OverlapSphereAmong300);

}  // namespace

BENCHMARK_MAIN();
