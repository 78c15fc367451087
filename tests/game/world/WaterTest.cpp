// The water strips under the road: their mesh and the streaming noise.
#include "game/flow/Manager.h"
#include "game/player/Ragdoll.h"
#include "game/world/Water.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

// Builds a Water object by hand and checks the two meshes that GenerateWater makes and the noise
// offset that a frame leaves in the water material. Each test first calls MakeWater, then sets
// heights or a manager, then generates, since the heights and the bend end up in the vertices. The
// streaming tests go on to run frames with the road moving, the rider flying or both at rest, and
// read the offset back from the material.
class WaterStrips : public WorldFixture {
protected:
    // Returns a Water with its strips, renderers and materials wired up but no mesh yet: the
    // caller still has to run GenerateWater, whose last argument picks the entry of waterMats, 0
    // for the city and 1 for the desert.
    Water* MakeWater() {
        GameObject* go = scene.CreateGameObject("Water");
        Water* w = go->AddComponent<Water>();
        for (const char* part : {"Surface", "Below"}) {
            GameObject* strip = scene.CreateGameObject(part, &go->transform());
            strip->AddComponent<MeshFilter>();
            strip->AddComponent<MeshRenderer>();
        }
        w->mfWater = Ref<MeshFilter>(go->transform().Find("Surface")->gameObject().GetComponent<MeshFilter>());
        w->mrWater = Ref<MeshRenderer>(go->transform().Find("Surface")->gameObject().GetComponent<MeshRenderer>());
        w->mfBelow = Ref<MeshFilter>(go->transform().Find("Below")->gameObject().GetComponent<MeshFilter>());
        w->mrBelow = Ref<MeshRenderer>(go->transform().Find("Below")->gameObject().GetComponent<MeshRenderer>());
        std::string error;
        for (const char* m : {"WaterCity", "WaterDesert"}) w->waterMats.push_back(AssetCache<Material>::Get(m, error));
        w->belowMat = std::make_shared<Material>();
        return w;
    }
};

TEST_F(WaterStrips, EightSegmentsGiveEighteenVerticesAtTwiceTheBaseHeight) {
    Water* w = MakeWater();
    w->baseYPos = -0.6f;
    w->belowYPosOffset = 0.5f;
    // Eight segments have nine cross edges of two vertices, 18 in all, and eight quads of two
    // triangles, which take 8 x 6 = 48 indices.
    w->GenerateWater(32, 8, 1);
    const Mesh& surface = *w->mfWater->mesh;
    EXPECT_EQ(surface.vertexCount(), 18);
    EXPECT_EQ(surface.triangles().size(), 48u);
    for (const Vector3& v : surface.vertices()) EXPECT_FLOAT_EQ(v.y, -1.2f) << "no curvature: 2 x baseYPos";
    // The offset is taken off after the doubling: 2 x -0.6 - 0.5 = -1.7. Doubling it as well would
    // give -2.2.
    for (const Vector3& v : w->mfBelow->mesh->vertices()) EXPECT_FLOAT_EQ(v.y, -1.7f);
    // The last vertex lies on the far edge, 256 units past the start.
    EXPECT_FLOAT_EQ(surface.vertices().back().z, w->zStartPos + 8 * 32);
    EXPECT_EQ(w->mrWater->sharedMaterial(), w->waterMats[1]);
    EXPECT_EQ(w->mrBelow->sharedMaterial(), w->belowMat);
}

TEST_F(WaterStrips, NoiseStreamsOnlyWhileTheRoadMoves) {
    Water* w = MakeWater();
    World* world = MakeWorld(0);
    w->GenerateWater(32, 8, 0);
    Material& m = *w->waterMats[0];
    // The x of 0.25 is a marker: streaming may change y only, so x has to come through both frames
    // untouched.
    m.SetTextureOffset("_SurfaceNoise", {0.25f, 0});
    speed->actualSpeed = 64;
    // The speed is already 64 here, but the world is not moving yet, so the speed alone must not
    // shift the noise.
    Frame();
    EXPECT_EQ(m.GetTextureOffset("_SurfaceNoise"), Vector2(0.25f, 0));
    world->isMoving = true;
    Frame(0.1f);
    // Half the road's speed in segment lengths: 64 / 32 x 0.5 x 0.1 s.
    EXPECT_NEAR(m.GetTextureOffset("_SurfaceNoise").y, 0.1f, 1e-5f);
    EXPECT_EQ(m.GetTextureOffset("_SurfaceNoise").x, 0.25f);
    // The material came from the asset cache, so the offset is put back to zero rather than left
    // for another user of it.
    m.SetTextureOffset("_SurfaceNoise", {0, 0});
}

TEST_F(WaterStrips, StripsAreLoweredByTheBendOnceWhenBuilt) {
    GameObject* origin = scene.CreateGameObject("Origin");
    Manager* m = scene.CreateGameObject("Manager")->AddComponent<Manager>();
    // The manager and its bend settings have to be in place before GenerateWater runs, as the
    // vertices are lowered there and not on later frames.
    m->curvatureOrigin = Ref<GameObject>(origin);
    m->curvature = 160;
    m->flatMargin = 12;
    m->useCurvature = false;  // the water is lowered regardless
    Water* w = MakeWater();
    w->baseYPos = -0.4f;
    w->belowYPosOffset = 0.6f;
    w->zStartPos = -40;
    w->GenerateWater(32, 11, 0);
    const auto& surface = w->mfWater->mesh->vertices();
    const auto& below = w->mfBelow->mesh->vertices();
    // Eleven segments give twelve cross edges of two vertices each.
    ASSERT_EQ(surface.size(), 24u);
    float deepest = 0;
    for (size_t k = 0; k < surface.size(); ++k) {
        float z = surface[k].z;
        // The flat height is 2 x -0.4 = -0.8, and the bend at the vertex's own z comes off that.
        EXPECT_NEAR(surface[k].y, -0.8f - m->Bend(z), 1e-4f) << "z " << z;
        // The lower strip takes the same bend, so the gap between the two stays 0.6 along the
        // whole length.
        EXPECT_NEAR(below[k].y, surface[k].y - 0.6f, 1e-4f);
        EXPECT_NEAR(std::fabs(surface[k].x), 200, 1e-4f) << "one quad across, centred";
        deepest = std::min(deepest, surface[k].y);
    }
    EXPECT_LT(deepest, -50) << "the far end (312 ahead) is well under the horizon";
    // Built once: a later move of the origin leaves the mesh as it was.
    origin->transform().SetPosition({0, 0, 100});
    Frame();
    EXPECT_EQ(w->mfWater->mesh->vertices()[surface.size() - 1].y, surface.back().y);
}

TEST_F(WaterStrips, WaterFollowsTheFlyingRiderAndItsNoiseRunsAtTheRidersSpeed) {
    Water* w = MakeWater();
    World* world = MakeWorld(0);
    GameObject* parent = scene.CreateGameObject("WaterParent");
    w->waterParent = Ref<GameObject>(parent);
    w->GenerateWater(32, 8, 0);
    Material& m = *w->waterMats[0];
    m.SetTextureOffset("_SurfaceNoise", {0, 0});
    GameObject* rider = scene.CreateGameObject("Rider");
    Rigidbody* hip = rider->AddComponent<Rigidbody>();
    // Without gravity the hip keeps the velocity given below, which makes the expected offset easy
    // to work out.
    hip->useGravity = false;
    vehicle->ragdoll = Ref<Ragdoll>(rider->AddComponent<Ragdoll>());
    vehicle->ragdoll->SetRagdollState(true);
    movement->isFlying = true;
    world->isMoving = true;  // both at once: the flight's value wins
    speed->actualSpeed = 64;
    rider->transform().SetPosition({2.5f, 14, 60});
    // Only the z part should drive the noise. The full length of this velocity is about 16.8,
    // which would give an offset near 0.0262 and miss the tolerance around 0.025.
    hip->SetVelocity({1, 5, 16});
    Frame(0.1f);
    Vector3 p = parent->transform().position();
    EXPECT_EQ(p.x, 0) << "sideways and upward moves of the rider leave the water where it is";
    EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, hip->transform().position().z, 1e-4f);
    // The hip moves on during the frame, so a z above the 60 set earlier shows that the water took
    // the position after the move.
    EXPECT_GT(p.z, 60);
    // 16 / 32 x 0.5 x 0.1 s, not the road's 64 mph.
    EXPECT_NEAR(m.GetTextureOffset("_SurfaceNoise").y, 0.025f, 1e-4f);

    // Both flags have to go down to reach rest, because a moving world streams the noise without
    // any flight.
    movement->isFlying = false;
    world->isMoving = false;
    float z = p.z;
    Vector2 before = m.GetTextureOffset("_SurfaceNoise");
    Frame(0.1f);
    EXPECT_EQ(m.GetTextureOffset("_SurfaceNoise"), before) << "at rest nothing streams";
    EXPECT_EQ(parent->transform().position().z, z) << "the water stays where the flight left it";
    m.SetTextureOffset("_SurfaceNoise", {0, 0});
}

}  // namespace
}  // namespace up::test
