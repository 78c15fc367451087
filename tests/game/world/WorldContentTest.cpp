// The world's templates as the game reads them: every environment has its
// own look, and the objects the player controller meets carry its tags,
// triggers and layers.
#include <set>

#include "game/finish/Goal.h"
#include "game/world/Coin.h"
#include "game/world/Skybox.h"
#include "game/world/Treadmill.h"
#include "game/world/Water.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

// Instantiates the game's templates and compares their parts with what the world and player code
// look up: materials, tags, layers, triggers and the finish barrier. The environment test walks
// the world's stages, the Skybox and the one Water instance by the same index, so entry e in each
// list must belong to environment e. The remaining tests take single templates by name or work out
// the road's reach from the world's own numbers.
class WorldContent : public WorldFixture {};

TEST_F(WorldContent, EveryEnvironmentHasItsOwnSegmentLookAndSky) {
    World* w = MakeWorld(0);
    // This and the two size checks below guard the loop, which indexes stages, skies and water
    // materials by environment. Longer lists pass; the extra entries are not looked at.
    ASSERT_GE(int(w->stages.size()), w->environmentsCount);
    Skybox* sky = w->GetComponent<Skybox>();
    ASSERT_TRUE(sky);
    ASSERT_GE(int(sky->skyboxes.size()), w->environmentsCount);
    ASSERT_TRUE(Water::instance);
    ASSERT_GE(int(Water::instance->waterMats.size()), w->environmentsCount);
    // The sets hold material addresses, so two environments that share one material add a single
    // entry, and the set ends up smaller than environmentsCount.
    std::set<const Material*> roads, ledges, waters, cities, skies;
    for (int e = 0; e < w->environmentsCount; ++e) {
        GameObject* go = Instantiate(w->GetStage(e).segmentPrefab);
        ASSERT_TRUE(go);
        Segment* s = go->GetComponent<Segment>();
        ASSERT_TRUE(s) << "environment " << e;
        // These are asserted rather than expected because the lines below dereference them.
        ASSERT_TRUE(s->model && s->mrRoad && s->mrLedge && s->cityMat);
        EXPECT_FALSE(s->mrWater) << "the scene's one water surface lies under every segment";
        ASSERT_TRUE(s->coinPrefab && s->buildingPrefab && s->rampPrefab);
        ASSERT_EQ(s->treadmillPrefab.size(), 2u);
        EXPECT_TRUE(s->hasCity);
        roads.insert(s->mrRoad->sharedMaterial().get());
        ledges.insert(s->mrLedge->sharedMaterial().get());
        const Material* water = Water::instance->waterMats[size_t(e)].get();
        waters.insert(water);
        cities.insert(s->cityMat.get());
        skies.insert(sky->skyboxes[size_t(e)].get());
        EXPECT_TRUE(water->HasProperty("_SurfaceNoise"));
        EXPECT_EQ(water->GetFloat("_ShaderBend"), 0) << "lowered when built, never bent twice";
    }
    // With three environments, for instance, two sharing a road material would leave two entries
    // in roads and fail here.
    for (auto* set : {&roads, &ledges, &waters, &cities, &skies}) EXPECT_EQ(int(set->size()), w->environmentsCount);
}

TEST_F(WorldContent, TheRoadReachesTheFog) {
    World* w = MakeWorld(0);
    // The nearest the far end ever comes is one segment short of a fresh road.
    float farEnd = w->segmentLength * float(w->segmentCount - 2);
    // Fog distance counts from the camera, so for one at z = -7 it ends at z = 213; asking for
    // more than 230 leaves some slack on top.
    EXPECT_GT(farEnd, 220.0f + 10.0f) << "fog ends 220 from a camera that rides a few units behind z = 0";
}

TEST_F(WorldContent, PlayerContactsCarryTheirTagsOnTriggers) {
    struct Case {
        const char* templateName;
        const char* tag;
        // A plain layer number, compared directly with the object's layer, not a bit mask.
        int layer;
    } cases[] = {{"RampPrefab", "Ramp", 11},
                 {"TreadmillForwardPrefab", "TreadmillForward", 9},
                 {"TreadmillBackwardPrefab", "TreadmillBackward", 9}};
    for (const Case& c : cases) {
        GameObject* go = Instantiate(Template(c.templateName));
        ASSERT_TRUE(go) << c.templateName;
        EXPECT_EQ(go->tag, c.tag);
        EXPECT_EQ(go->layer, c.layer);
        Collider* col = go->GetComponent<Collider>();
        ASSERT_TRUE(col) << c.templateName;
        EXPECT_TRUE(col->isTrigger);
    }
    GameObject* copy = Instantiate(Template("CoinPrefab"));
    std::vector<Coin*> coins = copy->GetComponentsInChildren<Coin>();
    // An empty list would let the loop below pass without checking a single coin.
    ASSERT_GE(coins.size(), 1u);
    for (Coin* c : coins) {
        // Tag, layer and trigger are checked on each coin's own object, so setting them on the
        // template's root alone is not enough when the coins sit in children.
        EXPECT_EQ(c->gameObject().tag, "Coin");
        EXPECT_EQ(c->gameObject().layer, 11);
        Collider* col = c->GetComponent<Collider>();
        ASSERT_TRUE(col);
        EXPECT_TRUE(col->isTrigger);
        // Generous: the trigger is wider than the lane a finger aims at.
        EXPECT_GE(col->bounds().size().x, 1.5f);
        ASSERT_TRUE(c->mr && c->sparkleEffect);
        EXPECT_FLOAT_EQ(c->mr->sharedMaterial()->GetFloat("_Bloom"), 1.0f) << "the glow rests at 1";
    }
    GameObject* belt = Instantiate(Template("TreadmillForwardPrefab"));
    EXPECT_TRUE(belt->GetComponent<Treadmill>()->mr);
}

TEST_F(WorldContent, FinishSegmentHasItsBarrierAhead) {
    GameObject* go = Instantiate(Template("GoalPrefab"));
    Goal* g = go->GetComponent<Goal>();
    ASSERT_TRUE(g && g->barrier);
    // A barrier in front of the goal's origin is what makes the next check meaningful: z = 0 then
    // lies short of it.
    EXPECT_GT(g->barrier->transform().localPosition().z, 0.0f);
    EXPECT_FALSE(g->IsPastBarrier(0));
    // Standing exactly at the barrier's z already counts as past it.
    EXPECT_TRUE(g->IsPastBarrier(g->barrier->transform().position().z));
    // The multipliers start 1.75 units before the barrier: one at z = 20 would give 18.25.
    EXPECT_FLOAT_EQ(g->GetMultiplierStartPos(), g->barrier->transform().position().z - 1.75f);
}

}  // namespace
}  // namespace up::test
