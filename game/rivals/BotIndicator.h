// One rival's marker on the level's progress bar: where along the level
// (in miles) its rider comes onto the road.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class RectTransform;

class BotIndicator : public Component {
public:
    Ref<RectTransform> rect;  // the marker's rectangle on the progress bar
    float dist = 0;           // miles into the level at which its rider appears

    static void Reflect(Reflector<BotIndicator>& r);
};

}  // namespace up
