// The water strips under the road: their mesh and the streaming noise.
#include "game/world/Water.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

// Builds a Water object with its two strips wired by hand, then checks the meshes it generates and
// how its noise texture moves from frame to frame. GenerateWater takes segment length, segment
// count and the index of the surface material, and must run before the frames that scroll that
// material. The scrolling depends on a World being present and moving. The surface materials come
// from the asset cache, so changes to them outlast a single Water.
class WaterStrips : public WorldFixture {
protected:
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
    w->GenerateWater(32, 8, 1);
    const Mesh& surface = *w->mfWater->mesh;
    // Eight segments need 9 rows of 2 vertices, which makes 18, and 8 quads of 2 triangles, which
    // makes 48 indices. The lower strip lies belowYPosOffset under the surface: -1.2 - 0.5 = -1.7.
    EXPECT_EQ(surface.vertexCount(), 18);
    EXPECT_EQ(surface.triangles().size(), 48u);
    for (const Vector3& v : surface.vertices()) EXPECT_FLOAT_EQ(v.y, -1.2f) << "no curvature: 2 x baseYPos";
    for (const Vector3& v : w->mfBelow->mesh->vertices()) EXPECT_FLOAT_EQ(v.y, -1.7f);
    EXPECT_FLOAT_EQ(surface.vertices().back().z, w->zStartPos + 8 * 32);
    EXPECT_EQ(w->mrWater->sharedMaterial(), w->waterMats[1]);
    EXPECT_EQ(w->mrBelow->sharedMaterial(), w->belowMat);
}

TEST_F(WaterStrips, NoiseStreamsOnlyWhileTheRoadMoves) {
    Water* w = MakeWater();
    World* world = MakeWorld(0);
    w->GenerateWater(32, 8, 0);
    Material& m = *w->waterMats[0];
    // A non-zero x shows that streaming changes y alone and adds to the stored offset instead of
    // replacing the pair. The first frame runs with speed 64 but a standing road, so the offset
    // must stay exactly as it is.
    m.SetTextureOffset("_SurfaceNoise", {0.25f, 0});
    speed->actualSpeed = 64;
    Frame();
    EXPECT_EQ(m.GetTextureOffset("_SurfaceNoise"), Vector2(0.25f, 0));
    world->isMoving = true;
    Frame(0.1f);
    // Half the road's speed in segment lengths: 64 / 32 x 0.5 x 0.1 s.
    EXPECT_NEAR(m.GetTextureOffset("_SurfaceNoise").y, 0.1f, 1e-5f);
    EXPECT_EQ(m.GetTextureOffset("_SurfaceNoise").x, 0.25f);
    // The material belongs to the cache, so the offset is put back for later users of the same
    // asset.
    m.SetTextureOffset("_SurfaceNoise", {0, 0});
}

}  // namespace
}  // namespace up::test
