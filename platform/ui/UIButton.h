// UIButton: a pressable interface element. A click (press and release over
// it) calls every entry of onClick, bound by method name from content:
//     "onClick": [{"target": "@Manager:Manager", "method": "But_Start"}]
// and the listeners added in code. Its target graphic is tinted by state.
// (Named UIButton: the game's own upgrade-button family is called Button.)
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Types.h"

namespace up {

template <class T> class Reflector;
class Graphic;

// One bound call: a reflected method of a component, by name.
struct ButtonCall {
    static void Reflect(Reflector<ButtonCall>& r);
    Ref<Component> target;  // "@path:Type"
    std::string method;     // a method the type registered with r.Method
    std::string argument;   // when set, the method taking one text argument is called with it
};

// Colour multipliers of the target graphic per state.
struct ColorBlock {
    static void Reflect(Reflector<ColorBlock>& r);
    Color normalColor{1, 1, 1, 1};               // default white
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};  // default light grey: the press reads at once
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  // default faded grey
};

class UIButton : public Component {
public:
    static void Reflect(Reflector<UIButton>& r);

    bool interactable = true;     // default true; false: no clicks, disabled tint
    Ref<Graphic> targetGraphic;   // default: the Graphic on this object
    ColorBlock colors;
    std::vector<ButtonCall> onClick;

    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Interactable here and in every enclosing CanvasGroup.
    bool IsInteractable() const;
    // Runs the click: the press observer, bound calls in order, then listeners (as a tap would).
    void Press();
    // Called first on every press of any button (e.g. one click sound for the
    // whole interface); empty for none. The owner clears it when it goes.
    static inline std::function<void()> pressObserver;

    bool isPressed() const { return pressed_; }

    // Enabled buttons on active objects (the interface system tints them each frame).
    static std::vector<UIButton*> ActiveButtons();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerClick(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    // The interface system calls this when the pointer is released anywhere.
    void PointerUp();
    // Applies the state colour to the target graphic; called each frame before drawing.
    void ApplyTint();

private:
    static std::vector<Ref<UIButton>>& Registry();
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace up
