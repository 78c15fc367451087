// One building of the roadside scenery; the segment paints it with its cityMat.
#pragma once

#include "platform/content/Reflect.h"

namespace up {

class MeshRenderer;

class Building : public Component {
public:
    Ref<MeshRenderer> mr;

    static void Reflect(Reflector<Building>& r);
};

}  // namespace up
