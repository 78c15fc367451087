// The treadmill belts drawn by the real renderer in a hidden window, seen
// straight from above: a forward belt's arrows must point ahead (+z, the
// rider's direction of travel) and scroll that way, a backward belt's must
// point back at the rider and scroll toward it. Direction and motion are read
// off the drawn pixels, so a swapped texture, a flipped texture scale or
// model mapping, or a wrong scroll sign in content or code each fail here.
// Writes treadmill_top.png and treadmill_ride.png (both belts side by side, as
// the rider's camera sees them). Skipped when no GL window can be made here.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/Treadmill.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/ScreenshotFixture.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

constexpr float kStep = 0.01f;  // world units between the samples of a profile along z

class TreadmillLook : public ScreenshotFixture<WorldFixture> {
protected:
    // A strip of five pieces of each kind laid as a segment lays them (every 2 units
    // from z = 0; forward at x = -1, backward at x = +1), a sun, and a camera 7 units
    // above z = 5 looking straight down, +z up the screen.
    void Build() {
        const struct { const char* name; float x; } strips[] = {{"TreadmillForwardPrefab", -1},
                                                                 {"TreadmillBackwardPrefab", 1}};
        for (int i = 0; i < 5; ++i)
            for (const auto& strip : strips) {
                GameObject* piece = Spawn(strip.name);
                piece->transform().SetPosition({strip.x, 0, 2.0f * float(i)});
                belts.push_back(piece->GetComponent<Treadmill>());
            }
        GameObject* sun = scene.CreateGameObject("Sun");
        sun->AddComponent<Light>();
        sun->transform().SetEulerAngles({50, -30, 0});
        GameObject* eye = scene.CreateGameObject("Camera");
        eye->tag = "MainCamera";
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0.2f, 0.2f, 0.22f, 1};
        LookFromAbove();
        Frame();  // each piece takes its own material on its first frame
    }
    void LookFromAbove() {
        camera->transform().SetPosition({0, 7, 5});
        camera->transform().SetEulerAngles({90, 0, 0});
    }
    // Where the game's camera rig rests: behind and above the belt's start, looking down the road.
    void LookAsTheRider() {
        camera->transform().SetPosition({0, 6.2f, -7.5f});
        camera->transform().SetEulerAngles({24, 0, 0});
    }

    // Luminance along the belt at x from z0 to z1 in the pixels last drawn.
    std::vector<float> Profile(const std::vector<uint8_t>& img, float x, float z0, float z1) const {
        std::vector<float> out;
        for (float z = z0; z < z1; z += kStep) {
            Vector3 s = camera->WorldToScreenPoint({x, 0.06f, z});  // the belt's top face
            int px = std::clamp(int(s.x), 0, w - 1), py = std::clamp(h - 1 - int(s.y), 0, h - 1);
            const uint8_t* p = &img[(size_t(py) * size_t(w) + size_t(px)) * 4];
            out.push_back(0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]);
        }
        return out;
    }
    // How far ahead (+z, world units) the pattern of `b` lies from that of `a`, within
    // half a period either way: the shift with the smallest squared difference.
    static float Lead(const std::vector<float>& a, const std::vector<float>& b, float halfPeriod) {
        int most = int(halfPeriod / kStep), margin = most + 1;
        float best = 1e30f;
        int bestLag = 0;
        for (int lag = -most; lag <= most; ++lag) {
            float sum = 0;
            for (int i = margin; i + margin < int(a.size()); ++i) {
                float d = a[size_t(i)] - b[size_t(i + lag)];
                sum += d * d;
            }
            if (sum < best) best = sum, bestLag = lag;
        }
        return float(bestLag) * kStep;
    }

    std::vector<Treadmill*> belts;
    Camera* camera = nullptr;
};

TEST_F(TreadmillLook, ArrowsPointAndScrollTheWayTheBeltPushes) {
    struct Case {
        const char* kind;
        float x;          // the strip's centre line
        float direction;  // +1 ahead, along the ride; -1 back at the rider
        Treadmill* Belt(const std::vector<Treadmill*>& all) const { return all[direction > 0 ? 0 : 1]; }
    } cases[] = {{"forward", -1.0f, +1}, {"backward", 1.0f, -1}};
    const float arm = 0.3f;      // a chevron's arm, 0.3 units off the belt's centre line
    const float z0 = 1, z1 = 9;  // the middle of the view
    const int frames = 5;        // between the two looks at the scroll
    Build();
    ASSERT_EQ(belts.size(), 10u);
    std::vector<uint8_t> before = Draw();
    Shoot("treadmill_top.png");
    Frames(frames);
    std::vector<uint8_t> after = Draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Treadmill& belt = *c.Belt(belts);
        // World units of belt per texture length: a 2-unit piece spans v 0..1 times the texture's scale.
        const float period = 2.0f / belt.mr->sharedMaterial()->GetTextureScale("_MainTex").y;
        std::vector<float> centre = Profile(before, c.x, z0, z1), side = Profile(before, c.x + arm, z0, z1);
        auto [lo, hi] = std::minmax_element(centre.begin(), centre.end());
        ASSERT_GT(*hi - *lo, 40.0f) << "no arrows drawn on the belt";
        // The tip of a chevron on the centre line lies ahead of its arms in the way it points.
        float tipAhead = Lead(side, centre, period / 2);
        EXPECT_GT(tipAhead * c.direction, 0.05f * period) << "arrows point " << (tipAhead > 0 ? "ahead" : "back");
        float moved = Lead(centre, Profile(after, c.x, z0, z1), period / 2);
        float expected = std::abs(belt.speed) * period * float(frames) * kFrame;
        EXPECT_GT(moved * c.direction, 0.0f) << "arrows scroll " << (moved > 0 ? "ahead" : "back");
        EXPECT_NEAR(std::abs(moved), expected, 0.05f) << "scroll distance in " << frames << " frames";
    }
    LookAsTheRider();
    Shoot("treadmill_ride.png");
}

}  // namespace
}  // namespace up::test
