// The player's templates build from the real content with every reference
// resolved, and hold what the controller expects of them.
#include "tests/game/player/PlayerFixture.h"

#include "game/player/Jumper.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/ui/Text.h"

namespace up::test {
namespace {

using PlayerContent = PlayerFixture;

// The vehicle list is indexed directly by type elsewhere, so a child out of order would ride or
// sell the wrong vehicle. The size is asserted first because the loop indexes up to the type
// count.
TEST_F(PlayerContent, PlayerHasOneVehiclePerTypeInOrder) {
    GameObject* player = Spawn("PlayerPrefab");
    ASSERT_NE(player, nullptr);
    Movement* m = player->GetComponent<Movement>();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(int(m->vehicles.size()), kVehicleTypeCount);
    for (int i = 0; i < kVehicleTypeCount; ++i) {
        ASSERT_TRUE(m->vehicles[size_t(i)]);
        EXPECT_EQ(m->vehicles[size_t(i)]->type, VehicleType(i)) << "child " << i;
        EXPECT_TRUE(m->vehicles[size_t(i)]->jumper) << ToString(VehicleType(i)) << " has no jumper";
    }
    // Across the full width this is 6 units, the number behind the steering test's 3 units for
    // half a screen.
    EXPECT_EQ(m->steeringAmount, 6.0f);
}

TEST_F(PlayerContent, HumanoidRiderIsSkinnedAndAnimated) {
    GameObject* player = Spawn("PlayerPrefab");
    Vehicle& h = *player->GetComponent<Movement>()->vehicles[0];
    ASSERT_TRUE(h.smr);
    ASSERT_TRUE(h.smr->sharedMesh);
    // Skinning needs one set of bone indices per vertex, so the two counts must match.
    EXPECT_EQ(int(h.smr->boneIndices.size()), h.smr->sharedMesh->vertexCount());
    ASSERT_TRUE(h.manAnim);
    EXPECT_TRUE(h.hasHumanAnimation);
    EXPECT_FALSE(h.mats.empty()) << "the rider's materials are collected for glow and colour changes";
    ASSERT_TRUE(h.jumper && h.jumper->anim);
}

// The three references are filled from the template's content, so a broken link there shows up
// here as an empty reference.
TEST_F(PlayerContent, SpeedAndCameraTemplatesBuild) {
    GameObject* speed = Spawn("SpeedPrefab");
    ASSERT_NE(speed, nullptr);
    Speed* s = speed->GetComponent<Speed>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->txt_Speed);
    EXPECT_TRUE(s->anim_SpeedDisplay);
    EXPECT_TRUE(s->speedDisplay);
    EXPECT_EQ(s->currentSpeed, 0.0f) << "the menu reads 0.0 mph until the run applies the target";
    EXPECT_NE(Spawn("CameraPrefab"), nullptr);
}

}  // namespace
}  // namespace up::test
