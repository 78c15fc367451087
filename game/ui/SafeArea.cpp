#include "game/ui/SafeArea.h"

#include "platform/content/Reflect.h"
#include "platform/input/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace up {

void SafeArea::Reflect(Reflector<SafeArea>& r) { r.Field("scaler", &SafeArea::scaler); }

void SafeArea::Update() { ApplyVerticalSafeArea(); }

void SafeArea::ApplyVerticalSafeArea() {
    auto* panel = GetComponent<RectTransform>();
    if (!panel || !scaler) return;
    // The unsafe bands in pixels, turned into the canvas's units by its
    // scaler (whatever its match mode); only the vertical edges move.
    const Vector2 screen{float(Screen::width), float(Screen::height)};
    if (screen.y <= 0) return;
    const Vector2 insets = UISystem::SafeAreaInsetsUnits(UISystem::SafeArea(), screen, scaler->scaleFactor(screen));
    bottomUnits_ = insets.x;
    topUnits_ = insets.y;
    panel->SetOffsetMin({panel->offsetMin().x, bottomUnits_});
    panel->SetOffsetMax({panel->offsetMax().x, -topUnits_});
}

}  // namespace up
