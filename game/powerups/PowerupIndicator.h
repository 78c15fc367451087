// One active-effect icon in the column on the in-game interface: the icon
// in black inside a ring of the effect's colour.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace up {

class Image;
class RectTransform;

class PowerupIndicator : public Component {
public:
    Ref<RectTransform> rect;
    Ref<Image> imgIcon;
    Ref<Image> imgRing;

    void Setup(const SpritePtr& icon, const Color& col);
    // Removes the indicator's object.
    void Destroy();

    static void Reflect(Reflector<PowerupIndicator>& r);
};

}  // namespace up
