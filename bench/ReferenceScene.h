// The frame floor of this machine, written with the engine's own API, for the
// drawn benchmarks to measure the game against in the same run:
//   Clear  a camera clearing to the sky colour, nothing else: the cost of a
//          cleared, presented frame
//   Cubes  2,000 lit cubes of one material (one instanced draw) filling the
//          540 x 960 view much as the game's road scene does: a field of
//          blocks of mixed heights receding from a camera placed like the
//          game's, the clear colour above them as the sky, and one line of
//          text in the game's font over it all
// A reference frame draws its scene and interface and presents them; it has
// no update work (its objects stand still). Global render state (fog, sky,
// the world bend) is set for the reference while it draws and restored after,
// so the game's frames around it are untouched.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "platform/content/InstantiateContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace up::bench {

enum class ReferenceKind { Clear, Cubes };

constexpr int kReferenceCubes = 2000;
inline const Color kReferenceSky{0.494f, 0.784f, 0.961f, 1};  // #7EC8F5, the city sky's top

// Builds the reference scene; needs the content folder set (ContentDir) for the font.
inline std::unique_ptr<Scene> BuildReferenceScene(ReferenceKind kind) {
    auto scene = std::make_unique<Scene>();
    auto* cam = scene->CreateGameObject("Camera")->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kReferenceSky;
    if (kind == ReferenceKind::Clear) return scene;
    // The game's camera: a few units up and behind, looking down the road.
    cam->transform().SetPosition({0, 7, -9});
    cam->transform().SetEulerAngles({20, 0, 0});
    auto* sun = scene->CreateGameObject("Light")->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, -30, 0});

    // 25 columns x 80 rows, 2 units apart, from just ahead of the camera to
    // 150 units out, most of them in view; heights 1..4 like low buildings,
    // each turned a little so that its faces catch the light differently.
    auto mesh = std::make_shared<Mesh>(MeshBuilder::Box());
    auto material = std::make_shared<Material>(Shader::Find("Lit"));
    material->SetColor(Color(0.78f, 0.72f, 0.9f));
    std::minstd_rand rng(12345);  // its own: the game's random stream stays untouched
    auto range = [&rng](float a, float b) { return a + (b - a) * float(rng() - rng.min()) / float(rng.max() - rng.min()); };
    GameObject* field = scene->CreateGameObject("Field");
    for (int i = 0; i < kReferenceCubes; ++i) {
        int column = i % 25, row = i / 25;
        GameObject* go = scene->CreateGameObject("Cube", &field->transform());
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->SetSharedMaterial(material);
        float height = range(1.0f, 4.0f);
        go->transform().SetPosition({float(column - 12) * 2.0f, height * 0.5f - 1.0f, float(row) * 2.0f - 6.0f});
        go->transform().SetRotation(EulerDegrees({0, range(-20.0f, 20.0f), 0}));
        go->transform().SetLocalScale({1.8f, height, 1.8f});
    }

    // One line of text near the top, as large as the game's level label.
    GameObject* canvas = scene->CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject* label = scene->CreateGameObject("Label", &canvas->transform());
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->anchorMin = lrt->anchorMax = {0.5f, 1.0f};
    lrt->sizeDelta = {900, 120};
    lrt->SetAnchoredPosition({0, -220});
    auto* text = label->AddComponent<Text>();
    std::string error;
    text->font = AssetCache<Font>::Get("Comfortaa-Bold", error);
    text->text = "Level 1   0.0/0.5 miles";
    text->fontSize = 64;
    text->color = Color::White();
    return scene;
}

// Fog off, no skybox, no world bend while a reference draws; the game's values back after.
class ReferenceRenderState {
public:
    ReferenceRenderState()
        : skybox_(RenderSettings::skybox), fog_(RenderSettings::fog), curvature_(Shader::GetGlobalFloat("_Curvature")) {
        RenderSettings::skybox = nullptr;
        RenderSettings::fog = false;
        Shader::SetGlobalFloat("_Curvature", 0);
        UISystem::SetAdOverlay({});
    }
    ~ReferenceRenderState() {
        RenderSettings::skybox = skybox_;
        RenderSettings::fog = fog_;
        Shader::SetGlobalFloat("_Curvature", curvature_);
    }
    ReferenceRenderState(const ReferenceRenderState&) = delete;
    ReferenceRenderState& operator=(const ReferenceRenderState&) = delete;

private:
    std::shared_ptr<Material> skybox_;
    bool fog_;
    float curvature_;
};

// One reference frame: the scene, its interface, presented through `present`
// (the window's swap, which also ends the renderer's frame).
template <class Present>
void DrawReferenceFrame(Scene& scene, Present&& present) {
    ReferenceRenderState state;
    Renderer::RenderFrame(scene);
    UISystem::Render(scene);
    present();
}

}  // namespace up::bench
