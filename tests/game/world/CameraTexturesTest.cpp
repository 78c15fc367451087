// The camera components that give shaders a depth and a normals texture: the
// game's camera carries them but makes neither while no shader samples them.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game/world/CameraDepthTextureMode.h"
#include "game/world/NormalsReplacementShader.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "tests/game/player/PlayerFixture.h"

namespace up::test {
namespace {

class CameraTextures : public PlayerFixture {};

TEST_F(CameraTextures, MadeOnlyWhenAShaderSamplesThem) {
    // The game's camera: the switch asks for depth, nothing samples either texture.
    Spawn("CameraPrefab");
    Frames(2);
    Camera* main = Camera::main();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->depthTextureMode, DepthTextureMode::Depth);
    auto* normals = main->GetComponent<NormalsReplacementShader>();
    ASSERT_TRUE(normals);
    EXPECT_FALSE(normals->renderTexture);
    EXPECT_FALSE(normals->camera);
    EXPECT_EQ(main->transform().childCount(), 1) << "only its speed lines: no normals camera";
    EXPECT_FALSE(Shader::GetGlobalTexture(Shader::PropertyToID("_CameraNormalsTexture")));

    // A content shader that samples the normals (loaded as a material would load it).
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("upshift-normals-" + std::to_string(::getpid()));
    fs::create_directories(dir / "shaders");
    std::ofstream(dir / "shaders" / "NormalsProbe.vert") << "void main() { gl_Position = vec4(a_Position, 1.0); }\n";
    std::ofstream(dir / "shaders" / "NormalsProbe.frag")
        << "uniform sampler2D _CameraNormalsTexture;\nvoid main() { o_Color = texture(_CameraNormalsTexture, vec2(0.5)); }\n";
    std::string saved = ContentDir::Get();
    ContentDir::Set(dir.string());
    ASSERT_TRUE(Shader::Find("NormalsProbe"));
    ContentDir::Set(saved);
    fs::remove_all(dir);

    GameObject* go = scene.CreateGameObject("Other camera");
    Camera* own = go->AddComponent<Camera>();
    own->depth = 3;
    own->fieldOfView = 45;
    ASSERT_EQ(own->depthTextureMode, DepthTextureMode::None);
    go->AddComponent<CameraDepthTextureMode>();  // its default mode, Depth
    auto* n = go->AddComponent<NormalsReplacementShader>();
    n->normalsShader = Shader::Find("Normals");
    Frame();
    EXPECT_EQ(own->depthTextureMode, DepthTextureMode::Depth);
    ASSERT_TRUE(n->renderTexture && n->camera);
    EXPECT_EQ(n->renderTexture->width(), own->pixelWidth());
    EXPECT_EQ(n->renderTexture->height(), own->pixelHeight());
    EXPECT_EQ(n->renderTexture->depthBits(), 24);
    EXPECT_EQ(Shader::GetGlobalTexture(Shader::PropertyToID("_CameraNormalsTexture")), n->renderTexture);
    Camera& nc = *n->camera;
    EXPECT_EQ(nc.gameObject().name, "Normals camera");
    EXPECT_EQ(nc.transform().parent(), &go->transform());
    EXPECT_EQ(nc.targetTexture, n->renderTexture);
    EXPECT_EQ(nc.replacementShader, n->normalsShader);
    EXPECT_EQ(nc.depth, 2) << "drawn just before its camera";
    EXPECT_EQ(nc.fieldOfView, 45) << "the same view";
}

}  // namespace
}  // namespace up::test
