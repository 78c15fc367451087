#include "game/ui/SafeArea.h"

#include "platform/content/Reflect.h"
#include "platform/input/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace up {

void SafeArea::Reflect(Reflector<SafeArea>& r) { r.Field("scaler", &SafeArea::scaler); }

void SafeArea::Update() { ApplyVerticalSafeArea(); }

void SafeArea::ApplyVerticalSafeArea() {
    auto* panel = GetComponent<RectTransform>();
    if (!panel || !scaler) return;
    // 1. Safe rectangle in pixels (origin bottom), the display height in
    //    pixels, and the interface's height in units.
    SafeRect safe = Screen::safeArea();
    float h = float(Screen::height);
    float r = scaler->referenceResolution.y;
    if (h <= 0) return;
    // 2.
    bottomUnits_ = safe.y / h * r;
    topUnits_ = (h - (safe.y + safe.height)) / h * r;
    // 3. Only the vertical edges move.
    panel->SetOffsetMin({panel->offsetMin().x, bottomUnits_});
    panel->SetOffsetMax({panel->offsetMax().x, -topUnits_});
}

}  // namespace up
