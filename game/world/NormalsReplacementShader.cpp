/*
 * Start builds a second camera that draws into a texture, and binds that texture globally for
 * shaders to sample. LateUpdate then only follows size changes of the camera on this object. When
 * Start leaves early, renderTexture stays empty and LateUpdate does nothing.
 */
#include "game/world/NormalsReplacementShader.h"

#include "platform/content/Reflect.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

namespace up {

namespace {
constexpr const char* kNormalsTexture = "_CameraNormalsTexture";
}

void NormalsReplacementShader::Reflect(Reflector<NormalsReplacementShader>& r) {
    r.Field("normalsShader", &NormalsReplacementShader::normalsShader);
}

void NormalsReplacementShader::Start() {
    Camera* own = GetComponent<Camera>();
    if (!own) {
        Log::ErrorOnce("normals-camera", "NormalsReplacementShader: no Camera on " + gameObject().name);
        return;
    }
    // Tested before normalsShader, so a missing shader is reported only when something needs it.
    if (!Shader::AnyLoadedSamples(kNormalsTexture)) return;  // nothing reads it: nothing is made
    if (!normalsShader) {
        Log::ErrorOnce("normals-shader", "NormalsReplacementShader: normalsShader is not set");
        return;
    }
    // 1.
    renderTexture = RenderTexture::Create(own->pixelWidth(), own->pixelHeight(), 24, "CameraNormalsTexture");
    Shader::SetGlobalTexture(kNormalsTexture, renderTexture);
    // 2.
    GameObject* go = gameObject().scene().CreateGameObject("Normals camera", &transform());
    Camera* cam = go->AddComponent<Camera>();
    // Copied first, so that the settings below replace the copied ones.
    cam->CopyFrom(*own);
    cam->targetTexture = renderTexture;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.5f, 0.5f, 0.5f, 1};  // the zero normal, where nothing is drawn
    // 3. Every object, whatever its kind of surface (the renderer has no per-kind tags).
    cam->SetReplacementShader(normalsShader);
    // 4.
    cam->depth = own->depth - 1;
    camera = Ref<Camera>(cam);
}

void NormalsReplacementShader::LateUpdate() {
    Camera* own = GetComponent<Camera>();
    if (!renderTexture || !own) return;
    // The same texture object is resized, so the global binding and the second camera's target
    // still refer to it.
    if (renderTexture->width() != own->pixelWidth() || renderTexture->height() != own->pixelHeight())
        renderTexture->Resize(own->pixelWidth(), own->pixelHeight());
}

}  // namespace up
