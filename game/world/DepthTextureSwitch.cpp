/*
 * Turns on the main camera's depth texture once, whichever object it sits on.
 */
#include "game/world/DepthTextureSwitch.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace up {

void DepthTextureSwitch::Start() {
    Camera* cam = Camera::main();
    if (!cam) {
        Log::ErrorOnce("depth-switch-camera", "DepthTextureSwitch: no main camera");
        return;
    }
    // Only None is replaced, so a mode that is already set stays.
    if (cam->depthTextureMode == DepthTextureMode::None) cam->depthTextureMode = DepthTextureMode::Depth;
}

}  // namespace up
