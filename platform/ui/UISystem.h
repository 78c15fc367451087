// UISystem: the per-frame work of the interface over every canvas of the
// scene: pointer events through an interface raycast, then drawing.
//
// Frame order (the main loop's):
//   after polling input, before Update:  UISystem::Update(scene)
//       pointer enter/exit/down/click reach components (OnPointer* hooks), so
//       game code in this frame's Update already sees IsPointerOverUI() and
//       flags set by those hooks;
//   after LateUpdate and Renderer::RenderFrame:  UISystem::SetAdOverlay(view)
//       (every frame, visible or not), then UISystem::Render(scene), which
//       submits the canvases (Renderer::SubmitUI), while an ad shows the ad
//       overlay, and then a notice if one is set (Renderer::SubmitOverlay).
//
// Raycast: the topmost graphic with raycastTarget under the pointer, where
// canvases with a higher sortingOrder are above lower ones and, inside a
// canvas, later objects in hierarchy order (children after their parent,
// later siblings after earlier ones) are above earlier ones.
// Event routing: enter/exit go to the hit object and each of its parents
// (exit for those the pointer left, enter for those it entered, child
// first). Down and click go to the hit object and its parents up to the
// first one holding a UIButton. A click needs the release over the same
// handler as the press.
#pragma once

#include "platform/core/Types.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/AdOverlayView.h"
#include "platform/ui/NoticeView.h"
#include "platform/ui/Rect.h"

namespace up {

class Scene;
class GameObject;
class Graphic;

// The pointer as the interface reads it.
struct UIPointerState {
    Vector2 position{0, 0};        // pixels, origin bottom-left
    bool present = false;          // the pointer points somewhere (a mouse, or a finger that is down)
    bool held = false;             // primary button or finger down
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;  // a release; held going false without one is a cancel (no click)
};

class UISystem {
public:
    // Reads the pointer and screen from platform/input (Pointer, Screen).
    // The pointer counts as present all the time, as a mouse does: a finger
    // keeps hovering where it last touched until the next touch elsewhere.
    static void Update(Scene& scene);
    static void Update(Scene& scene, const UIPointerState& pointer, Vector2 screenPixels);

    // Builds the draw lists of all canvases and of the ad overlay and submits them.
    static void Render(Scene& scene);
    // The canvases' list without drawing (tests, checks).
    static void Build(Scene& scene, Vector2 screenPixels, UIDrawList& out);

    // True when this frame's pointer is over a raycast target of a canvas, or an ad overlay shows.
    static bool IsPointerOverUI();
    // The graphic hit at a pixel, or null (also updates the layout first).
    static Graphic* Raycast(Scene& scene, Vector2 pixel, Vector2 screenPixels);

    // The ad overlay drawn on top of everything from the next Render on;
    // while it is visible the interface below gets no pointer events.
    static void SetAdOverlay(const AdOverlayView& view);
    static const AdOverlayView& AdOverlay();  // the one last set
    static void BuildAdOverlay(const AdOverlayView& view, Vector2 screenPixels, UIDrawList& out);

    // The notice drawn on top of everything (the ad overlay too) from the next
    // Render on, until it is replaced; an empty title hides it. It takes no
    // pointer events.
    static void SetNotice(const NoticeView& view);
    static const NoticeView& Notice();
    static void BuildNotice(const NoticeView& view, Vector2 screenPixels, UIDrawList& out);

    // The screen's safe area in pixels (origin bottom-left): the part free of
    // notches and system bars, as platform/input reports it.
    static Rect SafeArea();
    // The same as insets in a canvas's interface units (bottom, top), for a
    // canvas of `pixelsPerUnit` (its CanvasScaler's scale factor): inset / pixelsPerUnit.
    static Vector2 SafeAreaInsetsUnits(const Rect& safe, Vector2 screenPixels, float pixelsPerUnit);

    // Forgets the pointer state, the overlay and the notice (tests, scene changes).
    static void Reset();
};

}  // namespace up
