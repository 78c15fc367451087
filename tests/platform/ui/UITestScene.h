// A scene with one canvas for interface tests. The canvas's scaler keeps the
// 1080x1920 reference, so on the 540x960 test screen one unit is half a pixel.
#pragma once

#include <string>

#include "platform/content/InstantiateContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RegisterUITypes.h"
#include "platform/ui/UISystem.h"

namespace up::test {

inline const std::string kContent = std::string(UPSHIFT_SOURCE_DIR) + "/content";

struct UITestScene {
    Scene scene;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Vector2 screen{540, 960};

    explicit UITestScene(int sortingOrder = 0) {
        static bool registered = [] { RegisterUITypes(); return true; }();
        (void)registered;
        ContentDir::Set(kContent);
        Scene::SetCurrent(&scene);
        UISystem::Reset();
        Canvas::SetScreenSize(screen);
        canvasObject = scene.CreateGameObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        canvasObject->AddComponent<CanvasScaler>();
    }
    ~UITestScene() {
        UISystem::Reset();
        Scene::SetCurrent(nullptr);
    }

    // A child element with a fixed size centred on its anchors.
    GameObject* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 size, Vector2 pos = {0, 0}) {
        GameObject* go = scene.CreateGameObject(name, parent ? parent : &canvasObject->transform());
        auto* rt = go->GetComponent<RectTransform>() ? go->GetComponent<RectTransform>() : go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return go;
    }

    // Pixel of a point given in canvas units from the screen's lower-left corner.
    Vector2 Px(Vector2 units) const { return units * 0.5f; }
};

}  // namespace up::test
