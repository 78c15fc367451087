/*
 * Turns a camera's settings and its transform into view and projection matrices, and converts
 * points between world space and target pixels with them. The pixel size comes from the target
 * texture or the window and feeds the aspect ratio, so the matrices follow a change of target
 * without any cached state. Constructor and destructor keep each camera in the shared render list,
 * from which the main camera is looked up.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"

namespace up {

void Camera::Reflect(Reflector<Camera>& r) {
    r.Field("fieldOfView", &Camera::fieldOfView);
    r.Field("nearClipPlane", &Camera::nearClipPlane);
    r.Field("farClipPlane", &Camera::farClipPlane);
    r.Field("orthographic", &Camera::orthographic);
    r.Field("orthographicSize", &Camera::orthographicSize);
    r.Field("clearFlags", &Camera::clearFlags);
    r.Field("backgroundColor", &Camera::backgroundColor);
    r.Field("depth", &Camera::depth);
    r.Field("cullingMask", &Camera::cullingMask);
    r.Field("targetTexture", &Camera::targetTexture);
    r.Field("depthTextureMode", &Camera::depthTextureMode);
}

namespace {
// A function-local static is initialised on first use, so even a camera built during static
// initialisation gets a valid number.
uint64_t& Counter() {
    static uint64_t n = 0;
    return n;
}
}  // namespace

Camera::Camera() {
    RenderList<Camera>::Add(this, renderListSlot_);
    creationOrder_ = ++Counter();
}
Camera::~Camera() { RenderList<Camera>::Remove(renderListSlot_); }

// Sorts a copy, which leaves the render list and the slots stored in its cameras untouched.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> all = RenderList<Camera>::All();
    std::sort(all.begin(), all.end(), [](Camera* a, Camera* b) { return a->creationOrder_ < b->creationOrder_; });
    return all;
}

// A tagged camera wins even when it draws to a texture; the fallback must draw to the window.
// Creation order settles ties.
Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : allCameras()) {
        if (!c->isActiveAndEnabled() || c->IsMarkedForDestroy()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first && !c->targetTexture) first = c;
    }
    return first;
}

void Camera::CopyFrom(const Camera& o) {
    fieldOfView = o.fieldOfView;
    nearClipPlane = o.nearClipPlane;
    farClipPlane = o.farClipPlane;
    orthographic = o.orthographic;
    orthographicSize = o.orthographicSize;
    clearFlags = o.clearFlags;
    backgroundColor = o.backgroundColor;
    depth = o.depth;
    cullingMask = o.cullingMask;
    depthTextureMode = o.depthTextureMode;
    replacementShader = o.replacementShader;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Renderer::ScreenSize().x; }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Renderer::ScreenSize().y; }
float Camera::aspect() const { return float(std::max(1, pixelWidth())) / float(std::max(1, pixelHeight())); }

Matrix4 Camera::worldToCameraMatrix() const {
    // Our world looks along +z; GL's camera space looks along -z, so mirror z.
    Matrix4 flip = glm::scale(Matrix4(1.0f), Vector3(1, 1, -1));
    const Transform& t = transform();
    // Built from position and rotation only, so the transform's scale does not stretch the view.
    Matrix4 camToWorld = glm::translate(Matrix4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return flip * glm::inverse(camToWorld);
}

Matrix4 Camera::projectionMatrix() const {
    float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
    if (orthographic) {
        // With size 5 on a 540 x 960 target, the aspect is 0.5625 and the view spans 5.625 by 10
        // units.
        float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), n, f);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    Vector4 clip = projectionMatrix() * view;
    float w = std::fabs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    Vector3 ndc = Vector3(clip) / w;
    // Maps -1..1 to 0..size. A negative z means the point lies behind the camera, where a
    // perspective x and y come out mirrored.
    return {(ndc.x * 0.5f + 0.5f) * float(pixelWidth()), (ndc.y * 0.5f + 0.5f) * float(pixelHeight()), -view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Ray r = ScreenPointToRay(Vector2(screen));
    // The ray starts on the near plane, so that distance is already covered: z = 10 with near 0.3
    // moves 9.7.
    if (orthographic) return r.origin + r.direction * (screen.z - nearClipPlane);
    // z is the distance along the view axis, not along the ray.
    Vector3 fwd = transform().forward();
    float along = glm::dot(r.direction, fwd);
    // `along` is the cosine between ray and view axis: at 0.5, a depth of 10 needs 20 units along
    // the ray.
    return transform().position() + r.direction * (screen.z / std::max(along, 1e-6f));
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    Matrix4 inv = glm::inverse(viewProjectionMatrix());
    float x = screen.x / float(std::max(1, pixelWidth())) * 2 - 1;
    float y = screen.y / float(std::max(1, pixelHeight())) * 2 - 1;
    // Unprojects the pixel on the near (-1) and far (1) planes; the ray runs from the first
    // towards the second.
    Vector4 a = inv * Vector4(x, y, -1, 1), b = inv * Vector4(x, y, 1, 1);
    Vector3 pa = Vector3(a) / a.w, pb = Vector3(b) / b.w;
    return {pa, glm::normalize(pb - pa)};
}

}  // namespace up
