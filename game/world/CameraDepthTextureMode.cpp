/*
 * Copies the chosen depth texture mode to the camera on the same object.
 */
#include "game/world/CameraDepthTextureMode.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"

namespace up {

void CameraDepthTextureMode::Reflect(Reflector<CameraDepthTextureMode>& r) {
    r.Field("depthTextureMode", &CameraDepthTextureMode::depthTextureMode);
}

void CameraDepthTextureMode::Awake() {
    // Done once, so changing the field later does not reach the camera.
    if (Camera* cam = GetComponent<Camera>()) cam->depthTextureMode = depthTextureMode;
    else Log::ErrorOnce("depth-mode-camera", "CameraDepthTextureMode: no Camera on " + gameObject().name);
}

}  // namespace up
