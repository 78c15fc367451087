// One treadmill piece: scrolls its material's main texture toward the player.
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
    float speed = 1;  // texture lengths per second the surface scrolls toward -z

    void Start() override;
    void Update() override;

    static void Reflect(Reflector<Treadmill>& r);

private:
    std::shared_ptr<Material> mat_;  // the renderer's own instance, taken on the first frame
};

}  // namespace up
