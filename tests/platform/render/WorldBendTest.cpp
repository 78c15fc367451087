#include "platform/render/WorldBend.h"

#include <gtest/gtest.h>

#include "platform/render/Mesh.h"

namespace up {
namespace {

bool Holds(const Bounds& box, const Vector3& p) {
    const float eps = 1e-3f;
    Vector3 mn = box.min(), mx = box.max();
    return p.x >= mn.x - eps && p.y >= mn.y - eps && p.z >= mn.z - eps && p.x <= mx.x + eps && p.y <= mx.y + eps &&
           p.z <= mx.z + eps;
}

// The renderer culls a mesh by its bent box: a point of the box drawn outside
// it would vanish at the edge of the view. Each case samples the box on a
// grid (corners included) and checks every bent sample lies in Bend(box).
TEST(WorldBend, TheBentBoxHoldsEveryBentPointOfTheBox) {
    struct Case {
        const char* what;
        Vector3 dir;
        float sway, wave;
        Bounds box;
    };
    const Case cases[] = {
        {"straight ahead, beyond the margin", {0, 0, 1}, 0, 0, {{0, 1, 60}, {2, 1, 5}}},
        {"straddling the margin", {0, 0, 1}, 0, 0, {{0, 0, 10}, {1, 1, 4}}},
        {"behind the origin stays flat", {0, 0, 1}, 0, 0, {{0, 0, -20}, {1, 1, 1}}},
        {"turned direction, a long box", {0.4f, 0, 1}, 0, 0, {{3, 0, 45}, {6, 2, 20}}},
        {"negative sway with a wave", {0.2f, 0, 1}, -0.5f, 0.07f, {{-2, 3, 70}, {3, 3, 10}}},
        {"positive sway, wide box", {0, 0, 1}, 0.5f, 0.2f, {{0, 0, 90}, {30, 1, 2}}},
    };
    for (const Case& c : cases) {
        WorldBend bend;
        bend.origin = {0, 0, 2};
        bend.dir = glm::normalize(c.dir);
        bend.curvature = 0.003f;
        bend.margin = 8;
        bend.sway = c.sway;
        bend.waveFrequency = c.wave;
        const Bounds bent = bend.Bend(c.box);
        const int n = 6;
        int outside = 0;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                for (int k = 0; k <= n; ++k) {
                    Vector3 t(float(i) / n, float(j) / n, float(k) / n);
                    Vector3 p = c.box.min() + t * (c.box.max() - c.box.min());
                    if (!Holds(bent, bend.Apply(p))) ++outside;
                }
        EXPECT_EQ(outside, 0) << c.what;
    }
}

TEST(WorldBend, WithoutCurvatureTheBoxIsUnchanged) {
    WorldBend bend;
    bend.sway = 0.5f;
    const Bounds box{{1, 2, 30}, {1, 1, 1}};
    const Bounds bent = bend.Bend(box);
    EXPECT_EQ(bent.center, box.center);
    EXPECT_EQ(bent.extents, box.extents);
}

}  // namespace
}  // namespace up
