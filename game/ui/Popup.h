// A reward pop-up that floats up from a screen point and removes itself.
#pragma once

#include <string>

#include "platform/content/Reflect.h"

namespace up {

class Text;

class Popup : public Component {
public:
    Ref<Text> txt;
    float lifetime = 1.0f;   // 1.0, seconds before the pop-up removes itself
    float riseSpeed = 220;   // 220, interface units per second upward

    // Shows `text` in `color` at `pos`, interface units relative to the screen centre.
    void Setup(const Color& color, const std::string& text, const Vector2& pos);

    void Update() override;
    static void Reflect(Reflector<Popup>& r);
};

}  // namespace up
