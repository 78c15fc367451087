// The ragdoll demo (content/demo/ragdoll_demo.json) run through the main
// loop's passes: the humanoid walks on the Animator's blend of two clips with
// its ragdoll bodies kinematic, then a test-only thrower turns it into a
// ragdoll kept in the y-z plane (x frozen) and throws it down the runway.
// Headless cases check the pose, the plane and the throw; the picture case
// renders in a hidden window (SDL_VIDEODRIVER=offscreen), writes
// ragdoll_walk.png and ragdoll_flight.png to the working directory (the
// build folder under ctest) and checks a few regions. Skipped without GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/HumanoidRig.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/app/EngineContext.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/Window.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/InstantiateContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace up {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWalkSeconds = 1.5f;
// The demo's throw, newton-seconds on the 3 kg hip of a 17.5 kg figure:
// forward and up, with a sideways part that the frozen x must swallow.
const Vector3 kThrow{15, 105, 90};

// Walks the figure for `walkSeconds` (the Animator poses the bones, the
// kinematic bodies follow), then throws it: Animator and rig off, every body
// dynamic with x frozen and turning only about x (so it stays in the y-z
// plane), and an impulse on the hip.
class RagdollThrower : public Component {
public:
    float walkSeconds = kWalkSeconds;  // default 1.5, seconds of walk before the throw
    Vector3 impulse = kThrow;          // newton-seconds on the hip
    bool thrown = false;

    void Update() override {
        if (thrown) return;
        walked_ += Time::deltaTime;
        if (walked_ >= walkSeconds - 1e-4f) Throw();
    }

    void Throw() {
        thrown = true;
        if (auto* a = GetComponent<Animator>()) a->SetEnabled(false);
        if (auto* rig = GetComponent<HumanoidRig>()) rig->SetEnabled(false);
        for (Rigidbody* rb : gameObject().GetComponentsInChildren<Rigidbody>()) {
            rb->isKinematic = false;
            rb->constraints.freezePositionX = true;
            rb->constraints.freezeRotationY = true;
            rb->constraints.freezeRotationZ = true;
        }
        transform().Find("Hip")->gameObject().GetComponent<Rigidbody>()->AddForce(impulse, ForceMode::Impulse);
    }

private:
    float walked_ = 0;
};

// One build of the demo scene with the thrower on the humanoid.
struct DemoRun {
    explicit DemoRun(const Vector3& impulse = kThrow) {
        scene = std::make_unique<Scene>();
        std::string path = std::string(UPSHIFT_SOURCE_DIR) + "/content/demo/ragdoll_demo.json";
        auto def = ContentLoader::CompileScene(ContentLoader::ReadJsonFile(path, "demo/ragdoll_demo.json"),
                                               "demo/ragdoll_demo.json");
        for (auto& root : def->roots) {
            GameObject* go = BuildFromDef(*scene, *root, nullptr);
            if (go->GetComponent<Animator>()) humanoid = go;
        }
        if (!humanoid) return;
        thrower = humanoid->AddComponent<RagdollThrower>();
        thrower->impulse = impulse;
        bodies = humanoid->GetComponentsInChildren<Rigidbody>();
        hip = Bone("Hip")->gameObject().GetComponent<Rigidbody>();
    }

    Transform* Bone(const char* path) const { return humanoid->transform().Find(path); }

    // One frame in the main loop's order at a steady 60 per second (one fixed
    // step each). With a window, `beforeSwap` sees the drawn frame.
    template <class F>
    void Frame(Window* window, F&& beforeSwap) {
        FrameOptions options;
        if (window)
            options.render = [&](Scene& s) {
                Renderer::RenderFrame(s);
                beforeSwap();
                window->Swap();
            };
        StepFrame(*scene, kFrame, options);
        ++frames;
    }
    void Frame() {
        Frame(nullptr, [] {});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until the thrower has thrown (the throw happens in its Update).
    void WalkToTheThrow() {
        while (!thrower->thrown && frames < 600) Frame();
    }

    std::unique_ptr<Scene> scene;
    GameObject* humanoid = nullptr;
    RagdollThrower* thrower = nullptr;
    std::vector<Rigidbody*> bodies;
    Rigidbody* hip = nullptr;
    int frames = 0;
};

class RagdollDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineContext::Reset();
        RegisterRenderTypes();
        RegisterPhysicsTypes();
        RegisterAnimationTypes();
        ContentDir::Set(std::string(UPSHIFT_SOURCE_DIR) + "/content");
    }
    void TearDown() override { EngineContext::Reset(); }
};

// Turn of a bone about its parent's x axis, degrees in -180..180 (the walk
// and the ragdoll in its plane turn bones about x only).
float TurnAboutX(const Transform& t) {
    Quaternion q = t.localRotation();
    float a = glm::degrees(2.0f * std::atan2(q.x, q.w));
    return a > 180 ? a - 360 : (a < -180 ? a + 360 : a);
}

// Distance from each jointed body to the body it hangs from.
std::vector<float> LinkLengths(const std::vector<Rigidbody*>& bodies) {
    std::vector<float> out;
    for (Rigidbody* rb : bodies)
        if (auto* j = rb->GetComponent<Joint>())
            out.push_back(glm::distance(rb->transform().position(), j->connectedBody->transform().position()));
    return out;
}

TEST_F(RagdollDemoTest, TheWalkMovesTheLimbsAndTheKinematicBodiesFollowThem) {
    DemoRun run;
    ASSERT_TRUE(run.humanoid) << "the demo has no object with an Animator";
    ASSERT_EQ(run.bodies.size(), 11u);
    run.thrower->walkSeconds = 1e6f;  // walk only
    run.Frame();
    EXPECT_EQ(PhysicsWorld::For(*run.scene).stats().joints, 10);

    // One walk cycle (1.1 s: the blend mixes the 2 s standing clip with the
    // 0.8 s walk) from a frame with the legs together: knees and elbows swing
    // forward and back, and the drawn mesh goes with them.
    run.Frames(30);
    const char* ends[] = {"Hip/LegL/ShinL", "Hip/LegR/ShinR", "Hip/Spine/ArmL/ForearmL", "Hip/Spine/ArmR/ForearmR"};
    // Every frame a ray from the figure's side at the middle of each of
    // these limbs, as the Animator posed them, must hit that limb's body.
    auto hitsItsBody = [&](size_t i) {
        const Transform& bone = *run.Bone(ends[i]);
        float side = i % 2 == 0 ? -1.0f : 1.0f;  // L limbs from -x, R limbs from +x
        Vector3 middle = bone.TransformPoint({0, i < 2 ? -0.2f : -0.13f, 0});
        RaycastHit hit;
        bool any = Physics::Raycast({2 * side, middle.y, middle.z}, {-side, 0, 0}, 4, Physics::kAllLayers, &hit);
        return any && hit.rigidbody == bone.gameObject().GetComponent<Rigidbody>();
    };
    int missed = 0;
    auto* skin = run.humanoid->GetComponent<SkinnedMeshRenderer>();
    std::vector<Vector3> skinBefore = skin->skinnedMesh()->vertices();
    std::vector<float> front(std::size(ends), -1e9f), back(std::size(ends), 1e9f);
    float skinMoved = 0, legForward = 0, legBack = 0;
    for (int f = 0; f < 66; ++f) {
        run.Frame();
        legBack = std::max(legBack, TurnAboutX(*run.Bone("Hip/LegL")));
        legForward = std::min(legForward, TurnAboutX(*run.Bone("Hip/LegL")));
        for (size_t i = 0; i < std::size(ends); ++i) {
            front[i] = std::max(front[i], run.Bone(ends[i])->position().z);
            back[i] = std::min(back[i], run.Bone(ends[i])->position().z);
            missed += !hitsItsBody(i);
        }
        const std::vector<Vector3>& now = skin->skinnedMesh()->vertices();
        ASSERT_EQ(now.size(), skinBefore.size());
        for (size_t i = 0; i < now.size(); ++i) skinMoved = std::max(skinMoved, glm::distance(now[i], skinBefore[i]));
    }
    // Knees sweep about 0.37 units along z in a stride, elbows about 0.19.
    for (size_t i = 0; i < std::size(ends); ++i)
        EXPECT_GT(front[i] - back[i], i < 2 ? 0.3f : 0.15f) << ends[i] << " hardly swings";
    EXPECT_GT(skinMoved, 0.3f) << "the drawn mesh keeps its pose";

    // The leg swings as far as the walk clip swings it, scaled by the Blend
    // (the standing clip leaves the legs at rest).
    Animator* anim = run.humanoid->GetComponent<Animator>();
    const AnimatorController& ctl = *anim->controller;
    ASSERT_GE(ctl.FindState("Walk"), 0);
    const AnimatorState& walk = ctl.states[size_t(ctl.FindState("Walk"))];
    ASSERT_EQ(walk.motions.size(), 2u);
    const AnimationClip& clip = *walk.motions[1].clip;
    float clipBack = 0, clipForward = 0;
    for (const AnimationBinding& b : clip.bindings)
        if (b.path == "Hip/LegL" && b.property == AnimProperty::EulerX)
            for (float s = 0; s <= clip.length; s += 0.002f) {
                clipBack = std::max(clipBack, b.Evaluate(s));
                clipForward = std::min(clipForward, b.Evaluate(s));
            }
    float blend = anim->GetFloat("Blend");
    ASSERT_GT(blend, 0.1f);
    ASSERT_LT(blend, 0.9f) << "a blend of the two clips, not one of them";
    ASSERT_GT(clipBack, 5.0f);
    EXPECT_NEAR(legBack, blend * clipBack, 0.05f * clipBack);
    EXPECT_NEAR(legForward, blend * clipForward, 0.05f * -clipForward);

    EXPECT_EQ(missed, 0) << "kinematic bodies must be where the animated bones are";
}

TEST_F(RagdollDemoTest, TheThrownRagdollStaysInItsPlaneAndInOnePiece) {
    DemoRun run;
    ASSERT_TRUE(run.humanoid);
    run.WalkToTheThrow();
    EXPECT_NEAR(run.frames * kFrame, kWalkSeconds, 1.5f * kFrame);
    std::vector<float> xAtThrow;
    for (Rigidbody* rb : run.bodies) xAtThrow.push_back(rb->transform().position().x);
    std::vector<float> rest = LinkLengths(run.bodies);

    // 2.5 s of flight, landing and tumbling on the runway.
    float worstX = 0, worstMidlineX = 0, peak = 0, jerk = 0, settled = 0;
    for (int i = 0; i < 150; ++i) {
        run.Frame();
        for (size_t b = 0; b < run.bodies.size(); ++b) {
            float x = run.bodies[b]->transform().position().x;
            worstX = std::max(worstX, std::abs(x - xAtThrow[b]));
            if (xAtThrow[b] == 0.0f) worstMidlineX = std::max(worstMidlineX, std::abs(x));
        }
        peak = std::max(peak, run.hip->transform().position().y);
        std::vector<float> now = LinkLengths(run.bodies);
        float stretch = 0;
        for (size_t l = 0; l < now.size(); ++l) stretch = std::max(stretch, std::abs(now[l] - rest[l]));
        float& worst = i < 15 ? jerk : settled;
        worst = std::max(worst, stretch);
    }
    // The hip, spine and head start on x = 0 and stay there; limbs keep their own x.
    EXPECT_EQ(std::count(xAtThrow.begin(), xAtThrow.end(), 0.0f), 3);
    EXPECT_LT(worstMidlineX, 1e-4f);
    EXPECT_LT(worstX, 1e-4f);
    EXPECT_GT(peak, 2.0f) << "the throw lifts the figure";
    EXPECT_GT(run.hip->transform().position().z, 3.0f) << "and carries it down the runway";
    EXPECT_GT(run.hip->transform().position().y, 0.0f) << "it lands on the runway, not through it";
    // The impulse on the hip alone yanks the joints apart for a few steps
    // (about 0.15 units); after that they hold.
    EXPECT_LT(jerk, 0.25f);
    EXPECT_LT(settled, 0.04f);
}

TEST_F(RagdollDemoTest, AStrongerThrowFliesHigherAndFarther) {
    // Two runs from the same walk, the second with 1.6 times the impulse.
    auto fly = [](float scale) {
        DemoRun run(kThrow * scale);
        run.WalkToTheThrow();
        float peak = 0, farthest = 0;
        for (int i = 0; i < 180; ++i) {
            run.Frame();
            peak = std::max(peak, run.hip->transform().position().y);
            farthest = std::max(farthest, run.hip->transform().position().z);
        }
        return std::pair<float, float>{peak, farthest};
    };
    auto [lowPeak, near] = fly(1.0f);
    auto [highPeak, far] = fly(1.6f);
    EXPECT_GT(highPeak, lowPeak + 0.5f);
    EXPECT_GT(far, near + 1.5f);
}

// Pixels of a frame, rows from the top.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Color At(int x, int y) const {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    // Pixels within `half` of `at` in warm colours (shirt, skin): no sky, water or asphalt.
    int WarmAround(glm::ivec2 at, int half) const {
        int n = 0;
        for (int y = at.y - half; y <= at.y + half; ++y)
            for (int x = at.x - half; x <= at.x + half; ++x) {
                Color c = At(x, y);
                n += c.r > c.b + 0.25f;
            }
        return n;
    }
    // Where a world point shows (pixel column, row from the top).
    static glm::ivec2 Where(const Vector3& world, int h) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {int(s.x), h - 1 - int(s.y)};
    }
};

void ExpectSky(const Picture& p, const char* shot) {
    for (int x : {p.w / 8, p.w / 2, p.w * 7 / 8}) {
        Color c = p.At(x, 4);
        EXPECT_GT(c.b, 0.75f) << shot << ": sky at the top, column " << x;
        EXPECT_GT(c.b, c.r + 0.2f) << shot << ": sky at the top, column " << x;
    }
}

void ExpectRunway(const Picture& p, const char* shot) {
    for (int x : {p.w / 8, p.w / 2, p.w * 7 / 8}) {
        Color c = p.At(x, p.h - 6);
        EXPECT_LT(c.r, 0.55f) << shot << ": asphalt at the bottom, column " << x;
        EXPECT_LT(std::abs(c.r - c.g), 0.1f) << shot << ": asphalt is grey, column " << x;
        EXPECT_GE(c.b, c.r) << shot << ": asphalt is blue-grey, column " << x;
    }
}

// The shirt (#FF7A45, lit) at the middle of the chest: warm, clearly not sky.
void ExpectShirtAt(const Picture& p, glm::ivec2 at, const char* shot) {
    Color c = p.At(at.x, at.y);
    EXPECT_GT(c.r, c.b + 0.25f) << shot << ": shirt at " << at.x << "," << at.y;
    EXPECT_GT(c.r, 0.6f) << shot << ": shirt at " << at.x << "," << at.y;
}

TEST_F(RagdollDemoTest, ScreenshotsOfTheWalkAndTheFlight) {
    Window window;
    WindowOptions o;
    o.title = "ragdoll demo";
    o.width = 960;
    o.height = 540;
    o.hidden = true;
    o.vsync = false;
    o.resizable = false;
    std::string error;
    if (!window.Create(o, error)) GTEST_SKIP() << "no GL window here: " << error;
    if (!Renderer::Init(window, error)) GTEST_SKIP() << "renderer: " << error;
    {
        DemoRun run;
        ASSERT_TRUE(run.humanoid);
        Picture walk, flight;
        glm::ivec2 walkChest{0}, flightChest{0};
        auto chest = [&] { return run.Bone("Hip/Spine")->TransformPoint({0, 0.22f, 0}); };
        auto shoot = [&](Picture& pic, glm::ivec2& at, const char* png) {
            return [&pic, &at, png, &window, &chest] {
                ASSERT_TRUE(window.ReadPixels(pic.w, pic.h, pic.rgba));
                at = Picture::Where(chest(), pic.h);
                std::string err;
                EXPECT_TRUE(window.SaveScreenshotPNG(png, err)) << err;
            };
        };
        // Mid-walk: the widest stride of the second cycle (the left leg back), 1.37 s in.
        while (run.frames < 81) run.Frame(&window, [] {});
        run.Frame(&window, shoot(walk, walkChest, "ragdoll_walk.png"));
        while (!run.thrower->thrown) run.Frame(&window, [] {});
        // Mid-flight: near the top of the arc.
        for (int i = 0; i < 27; ++i) run.Frame(&window, [] {});
        run.Frame(&window, shoot(flight, flightChest, "ragdoll_flight.png"));
        ASSERT_FALSE(walk.rgba.empty());
        ASSERT_FALSE(flight.rgba.empty());
        EXPECT_EQ(walk.w, Renderer::ScreenSize().x) << "the camera projects onto what was read";

        ExpectSky(walk, "walk");
        ExpectSky(flight, "flight");
        ExpectRunway(walk, "walk");
        ExpectRunway(flight, "flight");
        ExpectShirtAt(walk, walkChest, "walk");
        ExpectShirtAt(flight, flightChest, "flight");
        // A figure-sized patch of shirt and skin where the chest is; in
        // flight it is high above the runway and gone from where it walked.
        EXPECT_GT(walk.WarmAround(walkChest, 25), 400);
        EXPECT_GT(flight.WarmAround(flightChest, 25), 400);
        EXPECT_LT(flightChest.y, walkChest.y - 60);
        EXPECT_LT(flight.WarmAround(walkChest, 25), 20) << "the walk's place shows the background in flight";
    }
    Renderer::Shutdown();
}

}  // namespace
}  // namespace up
