// Shader programs by name, the property-id table, and the global values all
// shaders share. Built-in shaders:
//   "Lit"        base colour x texture x vertex colour, one directional light +
//                hemisphere ambient, emission scaled by "_Bloom", fog
//   "Unlit"      base colour x texture x vertex colour (+ emission), fog
//   "Water"      "_Color" deep water, "_FoamColor" crests of the scrolling
//                "_SurfaceNoise" texture (its red, both layers of the foam
//                pattern in one: the built-in "WaterNoise"), sky reflection at
//                grazing angles, fog;
//                "_ShaderBend" 0 for meshes lowered by the bend when built
//   "Sky"        vertical two-colour gradient "_TopColor" -> "_BottomColor"
//   "Particles"  texture x vertex colour, unlit, for particles and lines ("Line" too)
//   "Normals"    world normals as colour (replacement shader for a normals camera)
//   "Depth"      window depth packed into rgb (the camera depth texture's pass);
//                UpEyeDepth(texture(_CameraDepthTexture, uv)) reads it back
// Every world shader lowers vertices ahead of "_CurveOrigin" by
// "_Curvature" * (d - "_FlatMargin")^2, d the distance ahead along
// "_ReferenceDirection" (ground plane; +z when unset), and sways them sideways
// by "_Scale".x * that drop * sin("_HorizonWaveFrequency" * (d - margin)).
// "_Scale".z is not used by the built-in shaders.
// Other names load content/shaders/<Name>.vert and <Name>.frag: GLSL bodies
// without a #version line; the shared header (globals, UpBend, UpFog,
// attribute locations) is put in front of both.
// GL objects are made by the renderer at first use; nothing here needs a context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"
#include "platform/render/GpuHandle.h"

namespace up {

class Texture;

class Shader {
public:
    // Content references name a shader as "shader:<Name>" (built-in or content).
    static constexpr const char* kAssetKind = "shader";
    static std::shared_ptr<Shader> LoadAsset(const std::string& contentDir, const std::string& name, std::string& error);

    // Built-in or content shader; null (and one logged error) when unknown.
    // With `error`, a shader that cannot be had is reported there instead of
    // in the log (content loading turns it into its one error line).
    static std::shared_ptr<Shader> Find(const std::string& name, std::string* error = nullptr);

    // Stable small integer for a property name; the same name always gives the same id.
    static int PropertyToID(const std::string& name);
    static const std::string& PropertyName(int id);

    // Values every shader can read. The bend and scene values ("_CurveOrigin",
    // "_ReferenceDirection", "_Scale", "_Curvature", "_FlatMargin",
    // "_HorizonWaveFrequency") live in the shared uniform block; other names
    // reach any shader uniform of that name that no material sets.
    static void SetGlobalFloat(int id, float v);
    static void SetGlobalFloat(const std::string& name, float v) { SetGlobalFloat(PropertyToID(name), v); }
    static void SetGlobalVector(int id, const Vector4& v);
    static void SetGlobalVector(const std::string& name, const Vector4& v) { SetGlobalVector(PropertyToID(name), v); }
    static void SetGlobalColor(const std::string& name, const Color& c) { SetGlobalVector(name, c.ToVec4()); }
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t);
    static float GetGlobalFloat(int id);  // 0 when never set
    static float GetGlobalFloat(const std::string& name) { return GetGlobalFloat(PropertyToID(name)); }
    static Vector4 GetGlobalVector(int id);  // zero when never set
    static Vector4 GetGlobalVector(const std::string& name) { return GetGlobalVector(PropertyToID(name)); }
    static std::shared_ptr<Texture> GetGlobalTexture(int id);
    static bool HasGlobal(int id);
    // Whether any shader loaded so far declares a sampler2D `name` (in either
    // stage). The camera textures ("_CameraDepthTexture",
    // "_CameraNormalsTexture") are only produced when one does.
    static bool AnyLoadedSamples(const std::string& name);
    // Forgets every global (tests, scene restarts).
    static void ResetGlobals();

    std::string name;
    std::string vertexSource;    // body after the shared header
    std::string fragmentSource;
    int renderQueue = 2000;      // 2000 opaque; 3000+ drawn after, back to front
    bool usesLighting = false;   // informative
    // Whether the stages also build with UP_NO_MAIN_TEX defined: the variant
    // the renderer draws with when "_MainTex" is plain white, reading no texture.
    bool untexturedVariant = false;

    // Values a material that does not set a property draws with; textures by
    // built-in or content name ("White" when a sampler has no default).
    struct Default {
        int property = -1;
        Vector4 value{0};
        std::string texture;
    };
    std::vector<Default> defaults;
    const Default* FindDefault(int property) const;
    // Whether this shader declares a sampler2D `name` in either stage.
    bool Samples(const std::string& name) const;

    // Filled by the renderer when the program links.
    struct Uniform {
        int property = -1;   // property id, -1 = not a material property
        int location = -1;
        int kind = 0;        // 0 float, 1 vec4, 2 sampler2D, 3 texture scale/offset ("<tex>_ST")
        int textureUnit = 0;
    };
    std::vector<Uniform> uniforms;
    bool linkFailed = false;
    GpuHandle gpu;  // object = program

private:
    mutable std::vector<std::pair<std::string, bool>> samplesCache_;  // Samples() answers; sources do not change
public:

    ~Shader();
};

}  // namespace up
