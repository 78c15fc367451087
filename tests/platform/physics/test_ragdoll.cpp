// A ten-body rider built from a template (capsules, a ball, character and
// hinge joints): held by its transforms while kinematic, then thrown like
// the finish launch, with its hip frozen in x.
#include "PhysicsFixture.h"
#include "platform/content/ContentLoader.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"

using namespace up;
using namespace up::test;

namespace {

// Hip at 1 m; every body starts kinematic (animated).
const char* kRiderTemplate = R"json({
  "name": "Rider",
  "children": [{
    "name": "Hip", "position": [0, 1, 0],
    "components": [
      {"type": "Rigidbody", "mass": 3, "isKinematic": true},
      {"type": "CapsuleCollider", "radius": 0.15, "height": 0.4, "direction": "X"}
    ],
    "children": [
      {"name": "Spine", "position": [0, 0.2, 0],
       "components": [
         {"type": "Rigidbody", "mass": 2.5, "isKinematic": true},
         {"type": "CapsuleCollider", "radius": 0.13, "height": 0.3, "center": [0, 0.12, 0]},
         {"type": "CharacterJoint", "connectedBody": "@Hip:Rigidbody", "axis": [0, 1, 0], "swingAxis": [1, 0, 0],
          "lowTwistLimit": -15, "highTwistLimit": 15, "swing1Limit": 20, "swing2Limit": 20}
       ],
       "children": [
         {"name": "Chest", "position": [0, 0.3, 0],
          "components": [
            {"type": "Rigidbody", "mass": 2.5, "isKinematic": true},
            {"type": "CapsuleCollider", "radius": 0.15, "height": 0.35, "center": [0, 0.12, 0]},
            {"type": "CharacterJoint", "connectedBody": "@Hip/Spine:Rigidbody", "axis": [0, 1, 0],
             "swingAxis": [1, 0, 0], "lowTwistLimit": -15, "highTwistLimit": 15, "swing1Limit": 20, "swing2Limit": 20}
          ],
          "children": [
            {"name": "Head", "position": [0, 0.35, 0],
             "components": [
               {"type": "Rigidbody", "mass": 1.5, "isKinematic": true},
               {"type": "SphereCollider", "radius": 0.12, "center": [0, 0.12, 0]},
               {"type": "CharacterJoint", "connectedBody": "@Hip/Spine/Chest:Rigidbody", "axis": [0, 1, 0],
                "swingAxis": [1, 0, 0], "lowTwistLimit": -40, "highTwistLimit": 40, "swing1Limit": 30, "swing2Limit": 30}
             ]},
            {"name": "UpperArmL", "position": [-0.22, 0.25, 0],
             "components": [
               {"type": "Rigidbody", "mass": 1, "isKinematic": true},
               {"type": "CapsuleCollider", "radius": 0.06, "height": 0.3, "direction": "X", "center": [-0.15, 0, 0]},
               {"type": "CharacterJoint", "connectedBody": "@Hip/Spine/Chest:Rigidbody", "axis": [-1, 0, 0],
                "swingAxis": [0, 0, 1], "lowTwistLimit": -60, "highTwistLimit": 60, "swing1Limit": 80, "swing2Limit": 80}
             ],
             "children": [
               {"name": "ForeArmL", "position": [-0.3, 0, 0],
                "components": [
                  {"type": "Rigidbody", "mass": 0.75, "isKinematic": true},
                  {"type": "CapsuleCollider", "radius": 0.05, "height": 0.28, "direction": "X", "center": [-0.14, 0, 0]},
                  {"type": "HingeJoint", "connectedBody": "@Hip/Spine/Chest/UpperArmL:Rigidbody", "axis": [0, 1, 0],
                   "useLimits": true, "minLimit": -120, "maxLimit": 0}
                ]}
             ]},
            {"name": "UpperArmR", "position": [0.22, 0.25, 0],
             "components": [
               {"type": "Rigidbody", "mass": 1, "isKinematic": true},
               {"type": "CapsuleCollider", "radius": 0.06, "height": 0.3, "direction": "X", "center": [0.15, 0, 0]},
               {"type": "CharacterJoint", "connectedBody": "@Hip/Spine/Chest:Rigidbody", "axis": [1, 0, 0],
                "swingAxis": [0, 0, 1], "lowTwistLimit": -60, "highTwistLimit": 60, "swing1Limit": 80, "swing2Limit": 80}
             ],
             "children": [
               {"name": "ForeArmR", "position": [0.3, 0, 0],
                "components": [
                  {"type": "Rigidbody", "mass": 0.75, "isKinematic": true},
                  {"type": "CapsuleCollider", "radius": 0.05, "height": 0.28, "direction": "X", "center": [0.14, 0, 0]},
                  {"type": "HingeJoint", "connectedBody": "@Hip/Spine/Chest/UpperArmR:Rigidbody", "axis": [0, 1, 0],
                   "useLimits": true, "minLimit": 0, "maxLimit": 120}
                ]}
             ]}
          ]}
       ]},
      {"name": "LegL", "position": [-0.1, -0.1, 0],
       "components": [
         {"type": "Rigidbody", "mass": 2, "isKinematic": true},
         {"type": "CapsuleCollider", "radius": 0.08, "height": 0.8, "center": [0, -0.4, 0]},
         {"type": "CharacterJoint", "connectedBody": "@Hip:Rigidbody", "axis": [0, -1, 0], "swingAxis": [1, 0, 0],
          "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 70, "swing2Limit": 30}
       ]},
      {"name": "LegR", "position": [0.1, -0.1, 0],
       "components": [
         {"type": "Rigidbody", "mass": 2, "isKinematic": true},
         {"type": "CapsuleCollider", "radius": 0.08, "height": 0.8, "center": [0, -0.4, 0]},
         {"type": "CharacterJoint", "connectedBody": "@Hip:Rigidbody", "axis": [0, -1, 0], "swingAxis": [1, 0, 0],
          "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 70, "swing2Limit": 30}
       ]}
    ]
  }]
})json";

// Gives each test a runway and one rider, which starts kinematic and goes limp only through
// Launch. The template is compiled once per test and kept, so a test can swap in an unused rider
// at any time with BuildRider.
class RagdollTest : public PhysicsTest {
protected:
    void SetUp() override {
        // Must come first: the base fixture sets up what StaticBox and BuildRider work on.
        PhysicsTest::SetUp();
        // The top is at y = 0 and the box runs from z = -20 to 220, which leaves a long way to
        // land and slide along +z.
        StaticBox("Runway", {0, -0.5f, 100}, {10, 1, 240});
        // Must come before BuildRider, which reads def.
        def = ContentLoader::CompileTemplate(ContentLoader::ParseJson(kRiderTemplate, "Rider.json"), "Rider.json");
        BuildRider();
    }

    // A fresh copy of the rider in place of the old one.
    void BuildRider() {
        // There is no rider on the first call. Later the old one has to go at once, or its bodies
        // would stand in the same place as the new ones and push them.
        if (rider) scene.DestroyImmediate(rider);
        rider = BuildFromDef(scene, *def, nullptr);
        // The pointers from the last rider died with it, so bodies and hip are both looked up
        // again on every build.
        bodies = rider->GetComponentsInChildren<Rigidbody>();
        // The template's root carries no body; the hip is its child and the topmost body.
        hip = rider->transform().Find("Hip")->gameObject().GetComponent<Rigidbody>();
    }

    // The finish launch: limp and physical, hip frozen in x, an impulse on the hip.
    void Launch(const Vector3& impulse) {
        // All ten are released before the push, because a kinematic body does not answer to
        // forces. One left kinematic would also hold the others back through its joint.
        for (Rigidbody* rb : bodies) rb->isKinematic = false;
        // Only the hip is frozen. The other bodies may still swing sideways around it.
        hip->constraints.freezePositionX = true;
        // An impulse is divided by mass, not by time. The hip weighs 3, but its joints pull the
        // rest along: 150 shared by the whole rider of 17 is about 8.8 units per second.
        hip->AddForce(impulse, ForceMode::Impulse);
    }

    // Distance from each body to the body it hangs from.
    std::vector<float> LinkLengths() const {
        // The hip has no joint and is skipped, so ten bodies give nine lengths. They follow the
        // order of bodies, which lets two lists from the same rider be compared index by index.
        std::vector<float> out;
        for (Rigidbody* rb : bodies)
            if (auto* j = rb->GetComponent<Joint>())
                out.push_back(glm::distance(rb->transform().position(), j->connectedBody->transform().position()));
        return out;
    }

    // Outlives each rider built from it, so that every throw starts from the same template.
    std::shared_ptr<PrefabDef> def;
    GameObject* rider = nullptr;
    // Points into the current rider and is valid only until the next BuildRider. The same holds
    // for hip, which is also the first entry.
    std::vector<Rigidbody*> bodies;
    Rigidbody* hip = nullptr;
};

}  // namespace

TEST_F(RagdollTest, TheTemplateGivesTenBodiesAndNineJoints) {
    Frame();
    EXPECT_EQ(bodies.size(), 10u);
    // The runway is a collider without a body and does not count here.
    EXPECT_EQ(world().stats().bodies, 10);
    // One joint for each body except the hip, which hangs from nothing.
    EXPECT_EQ(world().stats().joints, 9);
    EXPECT_EQ(bodies[0], hip);  // depth first, the hip before its children
}

TEST_F(RagdollTest, WhileKinematicTheBodiesFollowTheirTransforms) {
    // Half a second at 60 steps per second. A rider in free fall would have dropped by about 1.2
    // in that time, so the check below cannot pass by chance.
    Frames(30);
    EXPECT_FLOAT_EQ(hip->transform().position().y, 1.0f);  // no gravity on an animated rider
    rider->transform().SetPosition({0, 0, 5});             // carried by its parent
    // The jump of 5 units falls into the first frame. After the second, in which nothing moved,
    // the body must report no speed.
    Frames(2);
    EXPECT_NEAR(hip->transform().position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(hip->velocity().z, 0.0f, 1e-3f);
    RaycastHit hit;  // and its colliders are where the transforms are
    // The ray starts at z = 3, ahead of the hip's old place at z = 0, so a collider left behind
    // could not be hit. The hip's capsule lies along x with radius 0.15, so its near side is at
    // 4.85, within the length of 5.
    ASSERT_TRUE(Physics::Raycast({0, 1, 3}, {0, 0, 1}, 5, Physics::kAllLayers, &hit));
    EXPECT_EQ(hit.rigidbody, hip);
}

TEST_F(RagdollTest, ALaunchedRiderKeepsItsHipAtXZeroAndStaysInOnePiece) {
    Frames(2);
    // Taken while the rider is still kinematic, so these are the lengths of the template's pose,
    // such as 0.2 from spine to hip.
    std::vector<float> rest = LinkLengths();
    Launch({25, 0.7f * 150, 150});  // a sideways part too: the frozen axis must swallow it
    float maxHipX = 0;
    float maxOtherX = 0;
    for (int i = 0; i < 360; ++i) {
        Frame();
        // Taken in every one of the 360 frames, so a drift that is later pulled back still counts.
        maxHipX = std::max(maxHipX, std::abs(hip->transform().position().x));
        for (Rigidbody* rb : bodies) maxOtherX = std::max(maxOtherX, std::abs(rb->transform().position().x));
    }
    // Exact on purpose: a frozen axis may not move at all, not even by a small error that the
    // solver corrects later.
    EXPECT_EQ(maxHipX, 0.0f);
    EXPECT_LT(maxOtherX, 1.0f);  // limbs swing, but hang on the hip
    std::vector<float> after = LinkLengths();
    // The loop below reads both lists with one index, so their sizes must match first.
    ASSERT_EQ(after.size(), rest.size());
    // Joints may give a little under load; 0.05 allows for that but not for a limb that came off.
    for (size_t i = 0; i < rest.size(); ++i) EXPECT_NEAR(after[i], rest[i], 0.05f) << "link " << i;
    // Makes sure that the rider really flew. The checks above would also pass for one that never
    // left its place.
    EXPECT_GT(hip->transform().position().z, 3.0f);
}

TEST_F(RagdollTest, AStrongerImpulseThrowsTheRiderFarther) {
    // Each throw with a fresh rider; distance where the hip comes to rest.
    auto throwWith = [&](float force) {
        // Comes first, so no speed or pose is left from the throw before. It also leaves the last
        // rider in place for the speed check at the end.
        BuildRider();
        Frames(2);
        // Up and forward keep the ratio 0.7, so each throw leaves at the same angle of about 35
        // degrees and only its strength differs.
        Launch({0, 0.7f * force, force});
        float peak = 0;
        for (int i = 0; i < 600; ++i) {
            Frame();
            // The rider has long come down after 600 steps, so the peak has to be caught on the
            // way.
            peak = std::max(peak, hip->transform().position().y);
        }
        return std::pair<float, float>{hip->transform().position().z, peak};
    };
    auto [near, lowPeak] = throwWith(60);
    auto [mid, midPeak] = throwWith(150);
    auto [far, highPeak] = throwWith(300);
    EXPECT_GT(mid, near + 2.0f);
    // The wider margin fits the longer throw: in free flight the range grows with the square of
    // the speed, so twice the impulse carries about four times as far.
    EXPECT_GT(far, mid + 5.0f);
    EXPECT_GT(highPeak, midPeak);
    EXPECT_GT(midPeak, lowPeak);
    // By now hip belongs to the last and strongest throw. If it were still sliding, the distance
    // above would depend on the number of frames.
    EXPECT_LT(glm::length(hip->velocity()), 0.05f);  // at rest when it is measured
}
