// A floating text label (coin rewards and similar): placed at a screen point
// with a colour and a text; its animation floats it up and calls Delete().
#pragma once

#include <string>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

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

    static void Reflect(Reflector<Popup>& r);
};

}  // namespace up
