// A contact sheet of the player's 25 vehicles with their riders, rendered
// offscreen (SDL_VIDEODRIVER=offscreen): every vehicle of the real player
// template is taken out of the player object and stood in a 5 x 5 wall,
// first row at the top, turned three-quarters toward an orthographic
// camera. Writes vehicle_sheet.png to the working directory (the build
// folder under ctest), or to UPSHIFT_VEHICLE_SHEET_PNG, and checks that every
// cell shows a model of more than one colour. Skipped without GL.
#include "tests/game/player/PlayerFixture.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "platform/animation/SkinnedMeshRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PngImage.h"
#include "platform/render/RenderEnvironment.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/GLTestContext.h"

namespace up::test {
namespace {

constexpr int kCells = 5;
constexpr float kCell = 4.5f;       // world units per grid cell
constexpr int kPixels = 1250;     // picture width and height
constexpr float kTurn = 35;       // degrees the noses turn from the camera toward the left of the picture
const Color kBackground{0.86f, 0.90f, 0.95f, 1};

class VehicleSheet : public PlayerFixture {};

TEST_F(VehicleSheet, EveryVehicleShowsInItsCell) {
    GLTestContext gl;
    if (!gl.Open(kPixels, kPixels)) GTEST_SKIP() << "no GL context: " << gl.error();

    GameObject* env = scene.CreateGameObject("Environment");
    RenderEnvironment* re = env->AddComponent<RenderEnvironment>();
    re->fog = false;
    re->Apply();
    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform().SetRotation(EulerDegrees({40, 30, 0}));
    sun->AddComponent<Light>()->intensity = 0.65f;

    // The camera looks along +z, a little down, at a wall of cells in the x-y plane.
    GameObject* camObject = scene.CreateGameObject("Camera");
    camObject->tag = "MainCamera";
    Camera* cam = camObject->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = kCells * kCell / 2;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kBackground;
    cam->farClipPlane = 200;
    camObject->transform().SetRotation(EulerDegrees({12, 0, 0}));
    camObject->transform().SetPosition(Vector3(0, 0, 0) - camObject->transform().forward() * 60.0f);

    Movement* movement = Spawn("PlayerPrefab")->GetComponent<Movement>();
    ASSERT_EQ(int(movement->vehicles.size()), kVehicleTypeCount);
    movement->SetEnabled(false);  // no steering: the vehicles stand where the sheet puts them
    for (int i = 0; i < kVehicleTypeCount; ++i) {
        Vehicle& v = *movement->vehicles[size_t(i)];
        int col = i % kCells, row = i / kCells;
        v.transform().SetParent(nullptr, false);
        // Cell centre, lowered by a third of a cell so the model's ground sits low in its cell.
        v.transform().SetPosition({(col - 2) * kCell, (2 - row) * kCell - kCell / 3, 0});
        v.transform().SetRotation(EulerDegrees({0, kTurn, 0}));
        v.gameObject().SetActive(true);
    }
    for (int f = 0; f < 20; ++f) {
        Frame();
        SkinnedMeshRenderer::SkinAll(scene);
        Renderer::RenderFrame(scene);
        Renderer::FinishFrame();
    }
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    ASSERT_TRUE(Renderer::ReadPixels(w, h, px));
    ASSERT_EQ(w, kPixels);
    std::string err;
    const char* out = std::getenv("UPSHIFT_VEHICLE_SHEET_PNG");
    EXPECT_TRUE(PngImage::SavePNG(out ? out : "vehicle_sheet.png", w, h, px.data(), err)) << err;

    // Each cell: a good share of model pixels, in several distinct colours.
    const int cellPx = kPixels / kCells;
    const Pixel bg = At(px, w, 2, 2);
    for (int i = 0; i < kVehicleTypeCount; ++i) {
        int col = i % kCells, row = i / kCells;
        int covered = 0;
        std::set<int> colours;
        for (int y = row * cellPx; y < (row + 1) * cellPx; y += 2)
            for (int x = col * cellPx; x < (col + 1) * cellPx; x += 2) {
                Pixel p = At(px, w, x, y);
                if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) < 24) continue;
                ++covered;
                colours.insert((p.r / 64) * 16 + (p.g / 64) * 4 + p.b / 64);
            }
        const int samples = (cellPx / 2) * (cellPx / 2);
        EXPECT_GT(covered, samples / 40) << ToString(VehicleType(i)) << " hardly shows";
        EXPECT_GE(colours.size(), 3u) << ToString(VehicleType(i)) << " shows fewer than three colours";
    }
}

}  // namespace
}  // namespace up::test
