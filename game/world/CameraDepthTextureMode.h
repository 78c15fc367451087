// Gives the camera it sits on a depth texture mode when created.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace up {

class CameraDepthTextureMode : public Component {
public:
    DepthTextureMode depthTextureMode = DepthTextureMode::Depth;  // Depth, the mode the camera gets

    void Awake() override;

    static void Reflect(Reflector<CameraDepthTextureMode>& r);
};

}  // namespace up
