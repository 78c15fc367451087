// The sky: the flat colour SkyGradient picks between a set's two colours.
#include "game/world/SkyGradient.h"
#include "game/world/Skybox.h"
#include "platform/render/Material.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/world/WorldFixture.h"

namespace up::test {
namespace {

// Checks the sky's flat colour from both ends: the pick itself and the content it picks from. One
// test builds a small scene, calls ApplyColorIndex many times and reads each result off the main
// camera's background colour. The other compares the colour sets on the fixture's world with the
// materials its Skybox holds, environment by environment.
class Sky : public WorldFixture {};

TEST_F(Sky, GradientPicksBetweenTopAndBottomAndHidesItsRenderer) {
    GameObject* camObject = scene.CreateGameObject("Main Camera");
    camObject->tag = "MainCamera";
    Camera* cam = camObject->AddComponent<Camera>();
    GameObject* dome = scene.CreateGameObject("Dome");
    SkyGradient* g = scene.CreateGameObject("Sky")->AddComponent<SkyGradient>();
    g->m_Renderer = Ref<MeshRenderer>(dome->AddComponent<MeshRenderer>());
    // In set 1 red rises by 0.4, green falls by 0.8 and blue stays put, so a separate random
    // fraction per channel would soon leave the line between the two colours.
    g->colorSets = {{Color(0, 0, 0, 1), Color(1, 1, 1, 1)}, {Color(0.2f, 0.9f, 0.4f, 1), Color(0.6f, 0.1f, 0.4f, 1)}};

    float lowest = 1, highest = 0;
    for (int i = 0; i < 200; ++i) {
        g->ApplyColorIndex(1);
        Color c = cam->backgroundColor;
        // One fraction r for every channel: the pick lies on the line from top to bottom.
        float r = (c.r - 0.2f) / 0.4f;
        // A red of 0.4 gives r = 0.5, which asks for a green of 0.9 - 0.8 x 0.5 = 0.5. The small
        // margins only absorb float rounding.
        ASSERT_GE(r, -1e-5f);
        ASSERT_LE(r, 1 + 1e-5f);
        EXPECT_NEAR(c.g, 0.9f - 0.8f * r, 1e-5f);
        EXPECT_NEAR(c.b, 0.4f, 1e-5f);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_LT(lowest, 0.1f) << "near the top colour sometimes";
    EXPECT_GT(highest, 0.9f) << "and near the bottom colour";
    EXPECT_FALSE(dome->activeSelf());

    Color before = cam->backgroundColor;
    // With two sets, 2 is the first index past the end and -1 the first below the start.
    g->ApplyColorIndex(2);
    g->ApplyColorIndex(-1);
    EXPECT_EQ(cam->backgroundColor, before) << "an index outside the sets changes nothing";
}

TEST_F(Sky, GradientSetsMatchEachEnvironmentsSky) {
    World* w = MakeWorld(0);
    SkyGradient* g = w->GetComponent<SkyGradient>();
    ASSERT_TRUE(g);
    Skybox* sky = w->GetComponent<Skybox>();
    ASSERT_TRUE(sky);
    // Asserted before the loop because it indexes the sets by environment; spare sets at the end
    // are allowed.
    ASSERT_GE(int(g->colorSets.size()), w->environmentsCount);
    for (int e = 0; e < w->environmentsCount; ++e) {
        const Material& m = *sky->skyboxes[size_t(e)];
        EXPECT_EQ(g->colorSets[size_t(e)].topColor, m.GetColor("_TopColor")) << "environment " << e;
        EXPECT_EQ(g->colorSets[size_t(e)].bottomColor, m.GetColor("_BottomColor")) << "environment " << e;
    }
}

}  // namespace
}  // namespace up::test
