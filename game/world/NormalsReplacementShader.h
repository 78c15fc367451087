// On a camera: gives the shaders a texture of the scene's surface normals
// ("_CameraNormalsTexture"), drawn every frame by a second camera just before
// this one, with every object drawn by `normalsShader`. Made on the first
// frame, and only when a loaded shader samples that texture: otherwise no
// camera and no texture are made at all.
#pragma once

#include <memory>

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Camera;
class RenderTexture;
class Shader;

class NormalsReplacementShader : public Component {
public:
    std::shared_ptr<Shader> normalsShader;  // "shader:Normals", draws world normals as colours

    // State.
    std::shared_ptr<RenderTexture> renderTexture;  // the camera's pixel size, 24-bit depth; none until needed
    Ref<Camera> camera;                            // "Normals camera", a child of this object

    void Start() override;
    // Keeps the texture at the camera's pixel size.
    void LateUpdate() override;

    static void Reflect(Reflector<NormalsReplacementShader>& r);
};

}  // namespace up
