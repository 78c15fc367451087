/*
 * Turns pointer events into calls bound in content and listeners added in code, and tints a
 * graphic by state. Enabling enters a button in a static registry and disabling removes it;
 * ActiveButtons reads that list so that the tint can be applied before drawing. A click runs Press
 * without looking at pressed_, so pairing press with release is the caller's job.
 */
#include "platform/ui/UIButton.h"

#include <algorithm>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace up {

void ButtonCall::Reflect(Reflector<ButtonCall>& r) {
    r.Field("target", &ButtonCall::target);
    r.Field("method", &ButtonCall::method);
    r.Field("argument", &ButtonCall::argument);
}

void ColorBlock::Reflect(Reflector<ColorBlock>& r) {
    r.Field("normalColor", &ColorBlock::normalColor);
    r.Field("pressedColor", &ColorBlock::pressedColor);
    r.Field("disabledColor", &ColorBlock::disabledColor);
}

// The strings are the keys used in content, so renaming one breaks content that has it. Listeners
// and the pressed state are not reflected and exist only at run time.
void UIButton::Reflect(Reflector<UIButton>& r) {
    r.Field("interactable", &UIButton::interactable);
    r.Field("targetGraphic", &UIButton::targetGraphic);
    r.Field("colors", &UIButton::colors);
    r.Field("onClick", &UIButton::onClick);
}

std::vector<Ref<UIButton>>& UIButton::Registry() {
    static std::vector<Ref<UIButton>> r;
    return r;
}

void UIButton::OnEnable() { Registry().push_back(Ref<UIButton>(this)); }

void UIButton::OnDisable() {
    auto& r = Registry();
    // Drops references that have expired along with this button's own.
    r.erase(std::remove_if(r.begin(), r.end(), [this](const Ref<UIButton>& b) { return !b || b.Get() == this; }),
            r.end());
    pressed_ = false;
    // ActiveButtons leaves a disabled button out, so without this reset the last pressed or
    // disabled tint would stay on the graphic.
    if (Graphic* g = targetGraphic.Get()) g->tint = colors.normalColor;
}

std::vector<UIButton*> UIButton::ActiveButtons() {
    auto& r = Registry();
    // Expired entries must go first: the loop below dereferences each one.
    r.erase(std::remove_if(r.begin(), r.end(), [](const Ref<UIButton>& b) { return !b; }), r.end());
    std::vector<UIButton*> out;
    for (auto& b : r)
        if (b->isActiveAndEnabled()) out.push_back(b.Get());
    return out;
}

void UIButton::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool UIButton::IsInteractable() const {
    if (!interactable) return false;
    // One enabled, non-interactable group anywhere up to the root is enough to block; an inner
    // group cannot lift it.
    for (Transform* t = &transform(); t; t = t->parent())
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

// Does not check IsInteractable; OnPointerClick does that, so a direct call from code runs even on
// a blocked button.
void UIButton::Press() {
    if (pressObserver) pressObserver();
    for (const ButtonCall& call : onClick) {
        Component* c = call.target.Get();
        if (!c) {
            Log::ErrorOnce("ui.button.target." + gameObject().name + call.method,
                           "button '" + gameObject().name + "': the target of " + call.method + " is gone");
            continue;
        }
        if (call.argument.empty()) {
            c->SendMessage(call.method);
            continue;
        }
        if (const TypeInfo* info = c->typeInfo()) {
            auto it = info->methodsWithArg.find(call.method);
            if (it != info->methodsWithArg.end()) {
                it->second(*c, call.argument);
                continue;
            }
        }
        // Reached when an argument is set but the type has no such one-argument method, or no type
        // info at all.
        Log::ErrorOnce("ui.button.method." + call.method,
                       "button '" + gameObject().name + "': no method " + call.method + "(text)");
    }
    // Copy: a listener may add or clear listeners.
    auto listeners = listeners_;
    for (auto& fn : listeners) fn();
}

void UIButton::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

void UIButton::OnPointerClick(const PointerEventData&) {
    pressed_ = false;
    if (IsInteractable() && isActiveAndEnabled()) Press();
}

// Sliding off drops the pressed look, and coming back does not restore it before the next press.
void UIButton::OnPointerExit(const PointerEventData&) { pressed_ = false; }

void UIButton::PointerUp() { pressed_ = false; }

void UIButton::ApplyTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // Disabled wins over pressed, so a button blocked while held fades at once.
    if (!IsInteractable()) g->tint = colors.disabledColor;
    else if (pressed_) g->tint = colors.pressedColor;
    else g->tint = colors.normalColor;
}

}  // namespace up
