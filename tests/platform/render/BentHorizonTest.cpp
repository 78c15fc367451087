#include "platform/render/BentHorizon.h"

#include <gtest/gtest.h>

#include <vector>

namespace up {
namespace {

// A bend like the game's (the ground rolls over a horizon ~40 units out from
// a camera 4 units up), over a ground at height 0 from x -100..100, z -50..400.
struct Fixture {
    WorldBend bend;
    Vector3 camera{0, 4, -5};
    Vector2 min{-100, -50}, max{100, 400};
    Fixture() {
        bend.curvature = 0.002f;
        bend.margin = 10;
    }
    BentHorizon Horizon() const { return BentHorizon::Over(bend, camera, 0.3f, 0, min, max); }
    // The bent ground's height at `p` (0 before the bend).
    float Ground(const Vector3& p) const { return -bend.Drop(bend.Ahead(p)); }
    // Brute force: the straight line from the camera to the bent point `p`
    // passes under the ground somewhere on the way.
    bool BlockedOnTheWay(const Vector3& p) const {
        for (int i = 1; i < 4000; ++i) {
            Vector3 q = camera + (p - camera) * (float(i) / 4000.0f);
            if (q.y < Ground(q) - 1e-3f) return true;
        }
        return false;
    }
};

// The conservative promise: whatever Hides, no point of it can be seen. Boxes
// on a grid of distances, heights and sizes, each bent as the shaders bend
// it; for every box it hides, every sampled point (corners, edges, middles)
// is blocked by the ground by brute force. And it does hide most of what lies
// low beyond the horizon, so the promise is not kept by hiding nothing.
TEST(BentHorizon, WhatItHidesNoLineOfSightReaches) {
    Fixture f;
    const BentHorizon h = f.Horizon();
    ASSERT_TRUE(h.active);
    int hidden = 0, lowBeyond = 0;
    for (float z = -20; z <= 380; z += 7.5f)
        for (float y : {-6.0f, -1.0f, 0.6f, 3.0f, 12.0f, 40.0f})
            for (float size : {0.5f, 3.0f, 15.0f}) {
                const Bounds box{{size * 0.7f, y, z}, {size, size * 0.5f, size}};
                const Bounds bent = f.bend.Bend(box);
                if (box.min().y < 1 && box.max().y < 4 && z - size > 120) lowBeyond++;
                if (!h.Hides(bent)) continue;
                hidden++;
                for (int i = 0; i <= 4; ++i)
                    for (int j = 0; j <= 4; ++j)
                        for (int k = 0; k <= 4; ++k) {
                            Vector3 p = box.min() + (box.max() - box.min()) * Vector3(i, j, k) * 0.25f;
                            Vector3 drawn{p.x, p.y - f.bend.Drop(f.bend.Ahead(p)), p.z};
                            ASSERT_TRUE(f.BlockedOnTheWay(drawn))
                                << "a point of the box at z " << z << ", y " << y << ", size " << size << " shows";
                        }
            }
    EXPECT_GE(hidden, lowBeyond) << "low boxes well beyond the horizon are hidden";
    EXPECT_GT(lowBeyond, 20);
}

// What it must leave drawn, one reason each.
TEST(BentHorizon, LeavesWhatCanShow) {
    struct Case {
        const char* what;
        Bounds box;  // before the bend
        bool hidden;
    };
    const Case cases[] = {
        {"a coin far beyond the horizon", {{0, 0.6f, 150}, {0.5f, 0.5f, 0.1f}}, true},
        {"a box under the ground before the horizon", {{0, -3, 20}, {1, 0.5f, 1}}, true},
        {"a tower beyond the horizon that rises above it", {{0, 30, 150}, {2, 30, 2}}, false},
        {"a coin before the horizon", {{0, 0.6f, 30}, {0.5f, 0.5f, 0.1f}}, false},
        {"a coin beyond the horizon outside the ground", {{150, 0.6f, 150}, {0.5f, 0.5f, 0.1f}}, false},
        {"a box under the ground behind the camera", {{0, -3, -20}, {1, 0.5f, 1}}, false},
    };
    Fixture f;
    for (const Case& c : cases) EXPECT_EQ(f.Horizon().Hides(f.bend.Bend(c.box)), c.hidden) << c.what;
}

// With no horizon to hide behind, nothing is hidden.
TEST(BentHorizon, HidesNothingWithoutAHorizonToHideBehind) {
    const Bounds farCoin{{0, 0.6f, 150}, {0.5f, 0.5f, 0.1f}};
    struct Case {
        const char* what;
        void (*change)(Fixture&);
    };
    const Case cases[] = {
        {"the world is flat", [](Fixture& f) { f.bend.curvature = 0; }},
        {"the horizon sways sideways", [](Fixture& f) { f.bend.sway = 0.3f; }},
        {"the camera is under the ground", [](Fixture& f) { f.camera.y = -1; }},
        {"the camera is beside the ground", [](Fixture& f) { f.camera.x = 120; }},
        {"the camera is within its near plane of the ground", [](Fixture& f) { f.camera.y = 0.5f; }},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.Horizon().Hides(f.bend.Bend(farCoin))) << "the case starts hidden";
        c.change(f);
        EXPECT_FALSE(f.Horizon().Hides(f.bend.Bend(farCoin))) << c.what;
    }
}

}  // namespace
}  // namespace up
