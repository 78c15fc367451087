#include "game/ui/Popup.h"

#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace up {

namespace {
constexpr float kRiseAbovePoint = 50;  // interface units between the given point and the popup
}

void Popup::Reflect(Reflector<Popup>& r) {
    r.Field("rect", &Popup::rect);
    r.Field("txtMain", &Popup::txtMain);
    r.Method("Delete", &Popup::Delete);
}

void Popup::Start() { gameObject().SetActive(true); }

void Popup::Setup(const Color& col, const std::string& text, const Vector2& screenPos) {
    if (rect) {
        rect->SetAnchoredPosition3D({0, 0, 0});
        rect->SetAnchoredPosition3D({screenPos.x, screenPos.y + kRiseAbovePoint, 0});
    }
    if (txtMain) {
        txtMain->color = col;
        txtMain->text = text;
    }
}

void Popup::Delete() { gameObject().scene().Destroy(&gameObject()); }

}  // namespace up
