/*
 * Exercises the rig's look-at, two-bone reach, bob and lean constraints by posing a small bone
 * hierarchy and reading the transforms back after whole frames. The fixture makes one root with a
 * rig on it; a test hangs bones below that root, adds a constraint naming one of them, and then
 * steps the scene. Constraints have to be filled in before the first frame, since stepping is what
 * applies them. Several tests guard one rule: a frame's pose starts from the bone's rest or
 * animated pose, not from the rig's own last result.
 */
#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "platform/animation/ProceduralRig.h"

namespace up {
namespace {

using namespace animtest;

class ProceduralRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        RegisterTestTypes();
        root = scene.CreateGameObject("Rider");
        rig = root->AddComponent<ProceduralRig>();
    }
    // A null parent puts the object at the top of the scene, where local and world position agree;
    // targets and hints are made this way so that posing the rig's bones cannot move them.
    Transform* Bone(const std::string& name, Transform* parent, Vector3 pos) {
        Transform* t = &scene.CreateGameObject(name, parent)->transform();
        t->SetLocalPosition(pos);
        return t;
    }
    // The reference points into the rig's vector, so a later Add may reallocate and leave it
    // dangling. Finish with one constraint before adding another.
    RigConstraint& Add(RigConstraintKind kind, Transform* bone) {
        RigConstraint c;
        c.kind = kind;
        c.bone = bone;
        rig->constraints.push_back(c);
        return rig->constraints.back();
    }

    Scene scene;
    GameObject* root = nullptr;
    ProceduralRig* rig = nullptr;
};

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN, hence
// the clamp. Neither vector may have zero length.
float AngleBetween(Vector3 a, Vector3 b) { return glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f))); }

TEST_F(ProceduralRigTest, LookAtTurnsTheBoneTowardItsTargetWithinTheLimit) {
    Transform* head = Bone("Head", &root->transform(), {0, 1.6f, 0});
    Transform* target = Bone("Target", nullptr, {0, 1.6f, 5});
    RigConstraint& c = Add(RigConstraintKind::LookAt, head);
    c.target = target;
    c.maxAngle = 60;
    struct Case {
        Vector3 targetPos;
        float expectedOff;  // degrees between the head's +z and the target after posing
    };
    const Case cases[] = {
        {{3, 1.6f, 3}, 0},          // 45 degrees to the side: within the limit
        {{-5, 1.6f, 0}, 30},        // 90 degrees: turned the 60 allowed
        {{0, 6.6f, 5}, 0},          // up and ahead, 45 degrees
    };
    for (const Case& k : cases) {
        target->SetPosition(k.targetPos);
        // Several frames per case show that the limit counts from the rest pose. If each frame
        // turned on from the last one, the 90 degree target would be reached in two frames (60,
        // then 30) and the expected 30 left over would be 0.
        Frames(scene, 3);
        Vector3 aim = head->rotation() * Vector3(0, 0, 1);
        EXPECT_NEAR(AngleBetween(aim, k.targetPos - head->position()), k.expectedOff, 0.01f);
    }
}

TEST_F(ProceduralRigTest, TwoBoneIKPutsTheEndOnAReachableTargetAndPointsAtAFarOne) {
    // Shoulder at the origin, elbow 0.3 below, hand 0.3 below that.
    Transform* shoulder = Bone("ArmL", &root->transform(), {0, 0, 0});
    Transform* elbow = Bone("ForearmL", shoulder, {0, -0.3f, 0});
    Transform* hand = Bone("HandL", elbow, {0, -0.3f, 0});
    // The grip is sqrt(0.04 + 0.09 + 0.0625), about 0.44, from the shoulder: inside the arm's
    // reach of 0.6, so the elbow has to bend.
    Transform* grip = Bone("Grip", nullptr, {0.2f, -0.3f, 0.25f});
    Transform* hint = Bone("Hint", nullptr, {0, -0.3f, -1});
    RigConstraint& c = Add(RigConstraintKind::TwoBoneIK, hand);
    c.target = grip;
    c.hint = hint;
    Frames(scene, 2);
    EXPECT_NEAR(glm::length(hand->position() - grip->position()), 0, 1e-3f);
    EXPECT_NEAR(glm::length(elbow->position() - shoulder->position()), 0.3f, 1e-4f) << "bones keep their lengths";
    // The middle of the line from shoulder to grip has z = 0.125, so an elbow below 0.1 has left
    // that line on the hint's side.
    EXPECT_LT(elbow->position().z, 0.1f) << "the elbow bends toward the hint";

    grip->SetPosition({0, 0, 2});  // out of reach: the arm points straight at it
    Frames(scene, 2);
    EXPECT_NEAR(AngleBetween(hand->position() - shoulder->position(), {0, 0, 1}), 0, 0.5f);
    EXPECT_NEAR(glm::length(hand->position() - shoulder->position()), 0.6f, 1e-3f);
}

TEST_F(ProceduralRigTest, OffsetsDoNotPileUpOnBonesNoOneElsePoses) {
    Transform* spine = Bone("Spine", &root->transform(), {0, 1, 0});
    RigConstraint& bob = Add(RigConstraintKind::Bob, spine);
    bob.axis = {0, 1, 0};
    bob.amount = 0.05f;
    bob.frequency = 1.7f;
    // Both start outside the possible range, so the first frame replaces them. The extremes must
    // stay 0.05 either side of the rest height of 1; offsets added to the previous frame's result
    // would widen them.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 300; ++i) {
        Frame(scene, 1.0f / 60);
        lowest = std::min(lowest, spine->localPosition().y);
        highest = std::max(highest, spine->localPosition().y);
    }
    EXPECT_NEAR(lowest, 0.95f, 1e-3f);
    EXPECT_NEAR(highest, 1.05f, 1e-3f);
}

TEST_F(ProceduralRigTest, PosesOnTopOfTheAnimatorEachFrame) {
    // The animator turns the head 20 degrees about y every frame; the rig
    // then looks at a target straight ahead, from the animated pose.
    Transform* head = Bone("Head", &root->transform(), {0, 1.6f, 0});
    Transform* target = Bone("Target", nullptr, {0, 1.6f, 10});
    auto turn = MakeClip("Turn", 1, true, {Curve("Head", AnimProperty::EulerY, AnimationCurve::Constant(0, 1, 20))});
    root->AddComponent<Animator>()->controller = MakeController({turn});
    RigConstraint& c = Add(RigConstraintKind::LookAt, head);
    c.target = target;
    c.maxAngle = 15;  // can undo only 15 of the 20 degrees
    for (int i = 0; i < 20; ++i) {
        Frame(scene, 1.0f / 60);
        Vector3 aim = head->rotation() * Vector3(0, 0, 1);
        // Checked in each frame, because a rig that worked from its own last pose would close the
        // remaining 5 degrees after the first one.
        ASSERT_NEAR(AngleBetween(aim, {0, 0, 1}), 5, 0.01f) << "frame " << i;
    }
}

TEST_F(ProceduralRigTest, LeanFollowsSidewaysMotionOfTheRig) {
    Transform* spine = Bone("Spine", &root->transform(), {0, 1, 0});
    RigConstraint& c = Add(RigConstraintKind::Lean, spine);
    c.amount = 2;       // degrees per unit/s
    c.maxAngle = 20;
    c.smoothTime = 0.05f;
    for (int i = 0; i < 60; ++i) {
        root->transform().Translate({5.0f / 60, 0, 0});  // 5 units/s to the right
        Frame(scene, 1.0f / 60);
    }
    // 5 units/s times 2 degrees is 10, under the limit of 20. Euler angles read back in 0..360, so
    // -10 shows as 350. The second of motion is twenty smooth times, enough to settle.
    EXPECT_NEAR(spine->localEulerAngles().z, 350, 0.5f) << "rolled -10 degrees about +z";
    for (int i = 0; i < 60; ++i) Frame(scene, 1.0f / 60);
    // Maps the angle to a signed one, so that 359.9 counts as -0.1 and passes as near zero.
    float z = spine->localEulerAngles().z;
    EXPECT_NEAR(z > 180 ? z - 360 : z, 0, 0.5f) << "upright again when still";
}

TEST_F(ProceduralRigTest, ARemovedRigNoLongerPosesItsBones) {
    Transform* spine = Bone("Spine", &root->transform(), {0, 1, 0});
    RigConstraint& bob = Add(RigConstraintKind::Bob, spine);
    bob.axis = {0, 1, 0};
    bob.amount = 0.1f;
    Frames(scene, 10);
    ASSERT_NE(spine->localPosition().y, 1.0f) << "the rig poses while it exists";

    Destroy(rig);
    Frame(scene, 1.0f / 60);  // removed at the end of this frame
    EXPECT_FALSE(root->GetComponent<ProceduralRig>());
    spine->SetLocalPosition({0, 2, 0});  // e.g. the ragdoll's body moves it
    Frames(scene, 30);
    // Exact equality holds because nothing may write to the bone any more, not even to restore its
    // old rest height of 1.
    EXPECT_EQ(spine->localPosition(), Vector3(0, 2, 0));
}

}  // namespace
}  // namespace up
