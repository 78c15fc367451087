// GLSL of the built-in shaders and the header shared by every shader
// (uniform block, attribute locations, the world bend and fog helpers).
// Internal to the renderer.
#pragma once

#include <string>

namespace up {

class Shader;

class ShaderLibrary {
public:
    // "#version 330 core" or "#version 300 es" + precision, then the shared part.
    static std::string Header(bool gles, bool vertexStage);
    // Fills `out` for a built-in name; false when the name is not built in.
    static bool Builtin(const std::string& name, Shader& out);
    // The program the renderer uses for interface draw lists.
    static void UIShader(Shader& out);
    // The overdraw view's fragment stage: adds 1/255 (one count) to red under
    // additive blending, whatever the vertex stage in front of it.
    static const char* CountingFragment();
    // Full-screen pass showing a count target ("_MainTex", counts in red) as heat colours.
    static void OverdrawHeatShader(Shader& out);
};

}  // namespace up
