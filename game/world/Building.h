// One building of the roadside scenery; the segment paints it with its cityMat.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class MeshRenderer;

class Building : public Component {
public:
    Ref<MeshRenderer> mr;

    static void Reflect(Reflector<Building>& r);
};

}  // namespace up
