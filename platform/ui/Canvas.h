// Canvas: the root of a screen-space interface drawn over the 3D scene. Its
// RectTransform covers the whole screen in interface units; canvases draw in
// order of sortingOrder (ties: the order they were enabled), and the top one gets the
// pointer first. A Canvas below another Canvas is laid out and drawn as part
// of its parent (its sortingOrder is then not used).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace up {

template <class T> class Reflector;

class Canvas : public Component {
public:
    static void Reflect(Reflector<Canvas>& r);

    int sortingOrder = 0;  // default 0; higher draws later (on top) and is hit first

    // Pixels per interface unit: the CanvasScaler on this object, else 1.
    float scaleFactor() const;
    // True when no Canvas sits above this one.
    bool isRootCanvas() const;

    // Screen size in pixels used for every canvas layout; the interface system
    // sets it each frame (default 1080x1920 until then).
    static Vector2 screenSize();
    static void SetScreenSize(Vector2 pixels);

    // Enabled root canvases on active objects, in draw order (back to front).
    static std::vector<Canvas*> ActiveRootCanvases();

    void Awake() override;  // adds the RectTransform a canvas needs when it has none
    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Ref<Canvas>>& Registry();
};

}  // namespace up
