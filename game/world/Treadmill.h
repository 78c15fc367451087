// One treadmill piece: scrolls its material's main texture along the belt.
#pragma once

#include <memory>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Material;
class MeshRenderer;

class Treadmill : public Component {
public:
    Ref<MeshRenderer> mr;
    float speed = 1;  // texture lengths per second; the offset falls, so on a belt whose v runs along +z
                      // the pattern moves ahead (+z) when positive and toward the rider when negative

    void Start() override;
    void Update() override;

    static void Reflect(Reflector<Treadmill>& r);

private:
    std::shared_ptr<Material> mat_;  // the renderer's own instance, taken on the first frame
};

}  // namespace up
