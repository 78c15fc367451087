// Static boxes longer than a piece (a runway, a tall building) are built in
// pieces, for Bullet's convex tests lose their precision against a box of a
// hundred metres; queries still see one box, seams included.
#include "PhysicsFixture.h"

using namespace up;
using namespace up::test;

namespace {

struct LongBoxCase {
    const char* name;
    Vector3 size;  // of a static box centred at the origin
};
void PrintTo(const LongBoxCase& c, std::ostream* os) { *os << c.name; }

class LongBox : public PhysicsTest, public ::testing::WithParamInterface<LongBoxCase> {};

TEST_P(LongBox, QueriesSeeItAsOneBox) {
    const Vector3 size = GetParam().size;
    BoxCollider* box = StaticBox("Box", {0, 0, 0}, size);
    const Vector3 half = size * 0.5f;
    // Along the top face and a side face, away from their edges (Bullet
    // rounds a box's edges a little) and across every place a seam may lie:
    // a ball of radius 1 reaches the face from 0.98 and not from 1.02, and a
    // ray meets the face where it is.
    struct Face {
        Vector3 normal;
        int along;  // the axis walked
    };
    for (const Face& f : {Face{{0, 1, 0}, 2}, Face{{1, 0, 0}, 1}, Face{{0, 0, -1}, 0}}) {
        for (int i = 0; i <= 100; ++i) {
            Vector3 p = f.normal * half;
            p[f.along] = (-0.45f + 0.9f * float(i) / 100) * size[f.along];
            SCOPED_TRACE(testing::Message() << "face " << f.normal.x << "," << f.normal.y << "," << f.normal.z
                                            << ", axis " << f.along << " at " << p[f.along]);
            EXPECT_EQ(Physics::OverlapSphere(p + f.normal * 0.98f, 1).size(), 1u);
            EXPECT_TRUE(Physics::OverlapSphere(p + f.normal * 1.02f, 1).empty());
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(p + f.normal * 3.0f, -f.normal, 10, Physics::kAllLayers, &hit));
            EXPECT_NEAR(hit.distance, 3, 0.02f);  // rays meet a box within a centimetre of its face
            EXPECT_NEAR(glm::dot(hit.normal, f.normal), 1, 1e-3f);
        }
    }
    AABox b = box->bounds();
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(b.size()[axis], size[axis], 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, LongBox,
                         ::testing::Values(LongBoxCase{"Short", {6, 1, 8}}, LongBoxCase{"Runway", {6, 1, 252}},
                                           LongBoxCase{"Tower", {5, 22, 10}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
