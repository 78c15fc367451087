// A floating text label (coin rewards and similar): placed at a screen point
// with a colour and a text; its animation floats it up and calls Delete().
#pragma once

#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Rect.h"

namespace up {

class Text;
class RectTransform;

class Popup : public Component {
public:
    Ref<RectTransform> rect;  // the popup's layout rectangle
    Ref<Text> txtMain;        // its label

    // First frame: makes sure the popup's own object is active.
    void Start() override;
    // Places the popup 50 units above `screenPos` (interface units from the
    // screen centre), with the text colour `col` and the text `text`.
    void Setup(const Color& col, const std::string& text, const Vector2& screenPos);
    // Bound to the end of the popup's animation: destroys the popup's object.
    void Delete();

    // The box its text takes on screen (pixels, origin bottom-left) at
    // `canvasScale` pixels per interface unit; never smaller than at full
    // size, so a pop-up still growing in keeps its room.
    Rect LabelScreenBox(float canvasScale);
    // Moves the popup up by `units` interface units (it keeps floating from there).
    void Raise(float units);

    static void Reflect(Reflector<Popup>& r);
};

}  // namespace up
