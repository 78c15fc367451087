// On the main camera: from its first frame on, the main camera keeps a depth
// texture ("_CameraDepthTexture") for the shaders that sample it. The
// renderer draws it only in frames where one of them is on screen.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class DepthTextureSwitch : public Component {
public:
    void Start() override;

    static void Reflect(Reflector<DepthTextureSwitch>&) {}
};

}  // namespace up
