// A view into the scene. Cameras draw in order of `depth` (lowest first), into
// the window or into `targetTexture`. The camera looks along its transform's
// +z with +y up; `fieldOfView` is vertical, in degrees.
#pragma once

#include <memory>

#include "platform/content/ReflectFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Types.h"
#include "platform/render/RenderTexture.h"

namespace up {

class Shader;

UPSHIFT_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)
UPSHIFT_ENUM(DepthTextureMode, None, Depth, DepthNormals)

struct Ray {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // unit length
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60;                         // 60, vertical degrees (1..179)
    float nearClipPlane = 0.3f;                     // 0.3, world units
    float farClipPlane = 1000;                      // 1000, world units
    bool orthographic = false;                      // false = perspective
    float orthographicSize = 5;                     // 5, half the view height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;  // Skybox = RenderSettings::skybox (else background)
    Color backgroundColor{0.49f, 0.78f, 0.96f, 1};  // sky blue; solid clear and fog colour
    float depth = 0;                                // draw order, lower first
    int cullingMask = -1;                           // bit per layer; -1 = everything
    std::shared_ptr<RenderTexture> targetTexture;   // null = the window
    // Depth or DepthNormals: the camera renders its opaque geometry's depth
    // into "_CameraDepthTexture" first, but only in frames where something
    // it draws samples that texture (none allocated otherwise).
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    // When set, every object is drawn with this shader (its material values still apply).
    std::shared_ptr<Shader> replacementShader;

    // The camera tagged "MainCamera" that is enabled and active, else the first
    // such camera drawing to the window; null when there is none.
    static Camera* main();
    // Every live camera, in creation order.
    static std::vector<Camera*> allCameras();

    void SetReplacementShader(std::shared_ptr<Shader> s) { replacementShader = std::move(s); }
    void ResetReplacementShader() { replacementShader.reset(); }
    // Takes every setting of `other` (not the transform, not the target).
    void CopyFrom(const Camera& other);

    // Size of what this camera draws into: the target texture or the window
    // (Renderer::ScreenSize, which stays 540 x 960 without a window).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // View matrix: world to camera space (camera looks down -z there, as GL wants).
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;
    Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Pixels with origin bottom-left; z = distance in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

    static void Reflect(Reflector<Camera>& r);

    int renderListSlot_ = -1;  // RenderList bookkeeping
    std::shared_ptr<RenderTexture> depthTexture_;  // the renderer's, while depthTextureMode is read
    uint64_t creationOrder_ = 0;
};

}  // namespace up
