/*
 * Places, measures, lifts and destroys one floating label. Setup and Raise work in interface units
 * while LabelScreenBox answers in pixels, so a lift measured between boxes must be divided by the
 * canvas scale before it goes to Raise. A missing rectangle or label just skips the step that
 * needs it.
 */
#include "game/ui/Popup.h"

#include <algorithm>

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
    // Registered by name so that content can bind the call.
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

Rect Popup::LabelScreenBox(float canvasScale) {
    if (!txtMain) return {};
    auto* labelRect = txtMain->GetComponent<RectTransform>();
    if (!labelRect) return {};
    // A scale of 0.5 counts as 1, while 1.2 enlarges the box: a 200-unit text at canvasScale 2
    // becomes 480 pixels wide.
    const float grown = std::max(1.0f, transform().localScale().y);
    const Vector2 size = Vector2(txtMain->preferredWidth(), txtMain->preferredHeight()) * (canvasScale * grown);
    const Vector2 c = labelRect->screenRect().center();
    return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
}

void Popup::Raise(float units) {
    if (!rect) return;
    Vector3 p = rect->anchoredPosition3D();
    rect->SetAnchoredPosition3D({p.x, p.y + units, p.z});
}

}  // namespace up
