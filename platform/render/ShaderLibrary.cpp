#include "platform/render/ShaderLibrary.h"

#include "platform/render/UIDrawList.h"

#include "platform/core/Log.h"
#include "platform/core/Types.h"
#include "platform/render/Shader.h"

#include <array>
#include <string>

namespace up {

namespace {

// std140 block, mirrored by GlobalBlock in Renderer.cpp: keep both in step.
const char* kCommon = R"(
layout(std140) uniform UpGlobals {
    mat4 up_View;
    mat4 up_Proj;
    mat4 up_ViewProj;
    mat4 up_InvViewProj;
    vec4 up_CameraPos;        // xyz world position of the camera
    vec4 _CurveOrigin;
    vec4 _ReferenceDirection;
    vec4 _Scale;
    vec4 up_Bend;             // _Curvature, _FlatMargin, _HorizonWaveFrequency, 0
    vec4 up_LightDir;         // xyz direction the light travels (normalised)
    vec4 up_LightColor;       // rgb colour x intensity
    vec4 up_AmbientSky;       // ambient from above
    vec4 up_AmbientGround;    // ambient from below
    vec4 up_FogColor;
    vec4 up_Fog;              // start distance, end distance, strength 0..1, 0
    vec4 up_Time;             // seconds, seconds / 20, sin(seconds), frame seconds
    vec4 up_Screen;           // target width, height in pixels, 1 / width, 1 / height
    vec4 up_SkyTop;           // sky colours of the camera (fog and water reflect them)
    vec4 up_SkyBottom;
};
#define _Curvature up_Bend.x
#define _FlatMargin up_Bend.y
#define _HorizonWaveFrequency up_Bend.z

// Hemisphere ambient plus a soft wrapped diffuse (faces turned a little away
// still catch some light), for a world normal `n` of unit length.
vec3 UpAmbient(vec3 n) { return mix(up_AmbientGround.rgb, up_AmbientSky.rgb, n.y * 0.5 + 0.5); }
float UpDiffuse(vec3 n) { return clamp((dot(n, -up_LightDir.xyz) + 0.25) / 1.25, 0.0, 1.0); }
vec3 UpLight(vec3 n) { return UpAmbient(n) + up_LightColor.rgb * UpDiffuse(n); }

// 0 near the camera, 1 fully fogged.
float UpFogAt(float dist) {
    float f = clamp((dist - up_Fog.x) / max(up_Fog.y - up_Fog.x, 1e-3), 0.0, 1.0);
    return f * f * (3.0 - 2.0 * f) * up_Fog.z;
}
float UpFog(vec3 worldPos) { return UpFogAt(length(worldPos - up_CameraPos.xyz)); }
)";

// Attribute locations and helpers for vertex stages. UpBend measures distance e past the flat
// margin and lowers the point by curvature times e squared: with curvature 0.002, margin 10 and a
// point 60 ahead, e is 50 and the drop is 5. Clamping e at 0 keeps the ground behind the origin
// flat, which the square alone would bend too. A reference direction near zero falls back to +z,
// as it cannot be normalised. UpFog eases between start and end: with 40 and 100, a distance of 70
// gives 0.5 times the strength.
const char* kVertexCommon = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 i_Model0;
layout(location = 5) in vec4 i_Model1;
layout(location = 6) in vec4 i_Model2;
layout(location = 7) in vec4 i_Model3;
layout(location = 8) in vec4 i_Color;      // material colour of this instance
layout(location = 9) in vec4 i_Emission;   // rgb emission x bloom, a extra glow from bloom

mat4 UpModel() { return mat4(i_Model0, i_Model1, i_Model2, i_Model3); }

// The world curving away ahead of the origin (WorldBend::Apply does the same on the CPU).
vec3 UpBend(vec3 p) {
    vec3 dir = vec3(_ReferenceDirection.x, 0.0, _ReferenceDirection.z);
    float len = length(dir);
    dir = len > 1e-4 ? dir / len : vec3(0.0, 0.0, 1.0);
    float d = dot(p - _CurveOrigin.xyz, dir);
    float e = max(d - _FlatMargin, 0.0);
    float drop = _Curvature * e * e;
    vec3 side = vec3(dir.z, 0.0, -dir.x);
    return p - vec3(0.0, drop, 0.0) + side * (_Scale.x * drop * sin(e * _HorizonWaveFrequency));
}

)";

// Output and lighting helpers for fragment stages. Both expect a normal of length 1. UpAmbient
// gives the sky colour for a normal straight up, the ground colour straight down and an even mix
// for a vertical wall. UpDiffuse negates the light direction because it points the way the light
// travels: a face turned to the light gets 1, one at right angles 0.25 / 1.25 = 0.2, and light
// ends where the dot product reaches -0.25.
const char* kFragmentCommon = R"(
out vec4 o_Color;

// World units in front of the camera stored in a texel of "_CameraDepthTexture"
// (window depth packed 8 bits a channel by the "Depth" pass; white = far plane).
float UpEyeDepth(vec4 packedDepth) {
    float z = dot(packedDepth.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0));
    return up_Proj[3][2] / (up_Proj[2][2] + z * 2.0 - 1.0);
}
)";

// ---- Lit / Unlit / Normals / Depth share the mesh vertex stage ---------------
//
// The world is flat-shaded low-poly: a face's normal is the same at its
// corners, so light and fog are taken per vertex and the fragment stage only
// multiplies in the texture:
//   colour = texture x v_Mul + v_Add
//   v_Mul  = base colour x (light + extra glow) x (1 - fog), alpha
//   v_Add  = emission x (1 - fog) + fog colour x fog
// which is base x light + emission + base x glow, faded into the fog. With
// UP_NO_MAIN_TEX (the material's "_MainTex" is plain white) the whole colour
// is one varying and the fragment stage reads no texture at all.
// UP_COLOR (the base colour) and UP_LIGHT(n) are defined in front of the body.
const char* kMeshVertex = R"(
uniform vec4 _MainTex_ST;
out vec3 v_Normal;   // world normal, for the normals pass
#ifdef UP_NO_MAIN_TEX
out vec4 v_Color;
#else
out vec2 v_UV;
out vec4 v_Mul;
out vec3 v_Add;
#endif
void main() {
    mat4 model = UpModel();
    vec3 w = UpBend((model * vec4(a_Position, 1.0)).xyz);
    gl_Position = up_ViewProj * vec4(w, 1.0);
    v_Normal = mat3(model) * a_Normal;
    vec4 base = UP_COLOR;
    float fog = UpFog(w);
    vec3 mul = base.rgb * (UP_LIGHT(normalize(v_Normal)) + i_Emission.a) * (1.0 - fog);
    vec3 add = i_Emission.rgb * (1.0 - fog) + up_FogColor.rgb * fog;
#ifdef UP_NO_MAIN_TEX
    v_Color = vec4(mul + add, base.a);
#else
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Mul = vec4(mul, base.a);
    v_Add = add;
#endif
}
)";

const char* kMeshFragment = R"(
uniform sampler2D _MainTex;
#ifdef UP_NO_MAIN_TEX
in mediump vec4 v_Color;
void main() { o_Color = v_Color; }
#else
in vec2 v_UV;
in mediump vec4 v_Mul;
in mediump vec3 v_Add;
void main() {
    mediump vec4 t = texture(_MainTex, v_UV);
    o_Color = vec4(t.rgb * v_Mul.rgb + v_Add, t.a * v_Mul.a);
}
#endif
)";

const char* kNormalsFragment = R"(
in vec3 v_Normal;
void main() { o_Color = vec4(normalize(v_Normal) * 0.5 + 0.5, 1.0); }
)";

const char* kDepthFragment = R"(
void main() {
    vec3 enc = fract(gl_FragCoord.z * vec3(1.0, 255.0, 65025.0));
    enc -= enc.yzz * vec3(1.0 / 255.0, 1.0 / 255.0, 0.0);
    o_Color = vec4(enc, 1.0);
}
)";

// ---- Water ------------------------------------------------------------------

// The light is taken per vertex (a water surface is flat), the view and the
// fog per fragment: a strip may be one quad hundreds of units across, far too
// coarse to interpolate them between its corners.
const char* kWaterVertex = R"(
uniform vec4 _SurfaceNoise_ST;
uniform float _ShaderBend;     // 1: bend here; 0: the mesh was lowered when it was built
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Light;
out vec3 v_World;
void main() {
    mat4 model = UpModel();
    vec3 w = (model * vec4(a_Position, 1.0)).xyz;
    if (_ShaderBend > 0.5) w = UpBend(w);
    gl_Position = up_ViewProj * vec4(w, 1.0);
    v_UV = a_UV * _SurfaceNoise_ST.xy + _SurfaceNoise_ST.zw;
    v_Color = a_Color * i_Color;
    v_Light = UpLight(normalize(mat3(model) * a_Normal));
    v_World = w;
}
)";

const char* kWaterFragment = R"(
uniform sampler2D _SurfaceNoise;
uniform vec4 _FoamColor;
uniform float _FoamAmount;     // share of the surface under crests, 0..1
uniform float _Reflection;     // sky reflection at grazing angles, 0..1
in vec2 v_UV;
in mediump vec4 v_Color;
in mediump vec3 v_Light;
in vec3 v_World;
void main() {
    float n = texture(_SurfaceNoise, v_UV).r;
    float edge = 1.0 - _FoamAmount;
    float crest = smoothstep(edge, edge + 0.06, n);
    float ripple = smoothstep(edge - 0.25, edge, n) * 0.18;
    vec3 col = mix(v_Color.rgb * (0.9 + ripple), _FoamColor.rgb, crest * _FoamColor.a) * v_Light;
    vec3 toEye = up_CameraPos.xyz - v_World;
    float dist = length(toEye);
    float grazing = 1.0 - clamp(abs(toEye.y) / max(dist, 1e-4), 0.0, 1.0);
    col = mix(col, up_SkyBottom.rgb, grazing * grazing * grazing * _Reflection);
    o_Color = vec4(mix(col, up_FogColor.rgb, UpFogAt(dist)), v_Color.a);
}
)";

// ---- Sky: one triangle over the whole target ---------------------------------

// The view ray through a point of the far plane is affine in its screen
// position, so it is interpolated from the corners; only its elevation is
// taken per fragment.
const char* kSkyVertex = R"(
out vec3 v_Ray;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    gl_Position = vec4(p, 1.0, 1.0);
    vec4 far = up_InvViewProj * vec4(p, 1.0, 1.0);
    v_Ray = far.xyz / far.w - up_CameraPos.xyz;
}
)";

const char* kSkyFragment = R"(
uniform vec4 _TopColor;
uniform vec4 _BottomColor;
uniform float _HorizonOffset;   // view elevation (sine) where the gradient starts, -1..1
uniform float _GradientHeight;  // elevation span of the gradient, > 0
in vec3 v_Ray;
void main() {
    float elevation = v_Ray.y * inversesqrt(dot(v_Ray, v_Ray));
    float t = clamp((elevation - _HorizonOffset) / max(_GradientHeight, 1e-3), 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    o_Color = vec4(mix(_BottomColor.rgb, _TopColor.rgb, t), 1.0);
}
)";

// ---- Particles and lines: world-space vertices, no instancing ----------------

// Colour and fog as the mesh stage has them (half the fog: sparks stay
// bright far off), so the fragment stage is the mesh one.
const char* kParticleVertex = R"(
uniform vec4 _MainTex_ST;
#ifdef UP_NO_MAIN_TEX
out vec4 v_Color;
#else
out vec2 v_UV;
out vec4 v_Mul;
out vec3 v_Add;
#endif
void main() {
    vec3 w = UpBend(a_Position);
    gl_Position = up_ViewProj * vec4(w, 1.0);
    vec4 base = a_Color * i_Color;
    float fog = UpFog(w) * 0.5;
    vec3 mul = base.rgb * (1.0 - fog);
    vec3 add = up_FogColor.rgb * fog;
#ifdef UP_NO_MAIN_TEX
    v_Color = vec4(mul + add, base.a);
#else
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Mul = vec4(mul, base.a);
    v_Add = add;
#endif
}
)";

// ---- Interface: pixel positions, no world block use --------------------------

static_assert(kUIOpaqueLayers == 8192, "the interface vertex stage divides by it");

// The vertex's layer (UIVertex::layer) comes in a_Normal.x. With a depth for
// layer 0 (u_Screen.w), layer L lies at that depth x (1 - L / 8192) (the
// interface's opaque rects drawn before the scene, GLDevice).
const char* kUIVertex = R"(
uniform vec4 u_Screen;   // width, height in pixels; offset added to the layer; depth of layer 0, 0 for none
#ifndef UP_NO_MAIN_TEX
out vec2 v_UV;
#endif
out vec4 v_Color;
void main() {
    float layer = clamp(a_Normal.x + u_Screen.z, 0.0, 8192.0);
    float z = u_Screen.w > 0.0 ? u_Screen.w * (1.0 - layer / 8192.0) * 2.0 - 1.0 : 0.0;
    gl_Position = vec4(a_Position.xy / u_Screen.xy * 2.0 - 1.0, z, 1.0);
#ifndef UP_NO_MAIN_TEX
    v_UV = a_UV;
#endif
    v_Color = a_Color;
}
)";

// The untextured variant (UP_NO_MAIN_TEX) draws the interface's plain
// geometry: on a software rasteriser a texture read is most of a pixel's cost.
const char* kUIFragment = R"(
in vec4 v_Color;
#ifdef UP_NO_MAIN_TEX
void main() { o_Color = v_Color; }
#else
uniform sampler2D _MainTex;
in vec2 v_UV;
void main() { o_Color = texture(_MainTex, v_UV) * v_Color; }
#endif
)";

// ---- Overdraw view ----------------------------------------------------------

const char* kCountingFragment = R"(
void main() { o_Color = vec4(1.0 / 255.0, 0.0, 0.0, 0.0); }
)";

// Counts 0 black, 1 blue, 2 green, 3 yellow, 4 orange, 5 red, 6-7 magenta, 8+ white.
const char* kHeatFragment = R"(
uniform sampler2D _MainTex;
void main() {
    const vec3 heat[9] = vec3[9](vec3(0.0), vec3(0.1, 0.25, 0.9), vec3(0.1, 0.75, 0.3), vec3(0.95, 0.9, 0.15),
                                 vec3(1.0, 0.55, 0.1), vec3(0.9, 0.1, 0.1), vec3(0.8, 0.2, 0.8), vec3(0.8, 0.2, 0.8),
                                 vec3(1.0));
    float n = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0).r * 255.0;
    o_Color = vec4(heat[int(min(floor(n + 0.5), 8.0))], 1.0);
}
)";

// Adds a default; a float property sits in x with the rest zero. FindDefault returns the first
// match, so a second entry for the same property would have no effect.
void Value(Shader& s, const char* prop, Vector4 v) { s.defaults.push_back({Shader::PropertyToID(prop), v, ""}); }
// Stores just the texture's name, so no texture is loaded while a shader is being described.
void Tex(Shader& s, const char* prop, const char* texture) {
    s.defaults.push_back({Shader::PropertyToID(prop), Vector4(0), texture});
}
// Reads 0xRRGGBB into 0..1 with alpha 1 and no colour space conversion: 0x3FB6E8 gives about
// (0.247, 0.714, 0.910).
Vector4 Hex(uint32_t rgb) { return {float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f, 1}; }

// The mesh vertex stage with its base colour (vertex colours x "_Color", or
// "_Color" alone) and its light (the scene's, or none).
const char* MeshVertex(bool vertexColors, bool lit) {
    static const std::array<std::string, 4> sources = [] {
        std::array<std::string, 4> out;
        for (int i = 0; i < 4; ++i) {
            out[i] = std::string("#define UP_COLOR ") + ((i & 1) ? "(a_Color * i_Color)" : "i_Color") +
                     "\n#define UP_LIGHT(n) " + ((i & 2) ? "UpLight(n)" : "vec3(1.0)") + "\n#line 1\n" + kMeshVertex;
        }
        return out;
    }();
    return sources[(vertexColors ? 1 : 0) | (lit ? 2 : 0)].c_str();
}

// Leaves the defaults list as it is, so the shader passed in should be a fresh one; filling the
// same object twice would list its defaults twice.
void Set(Shader& s, const char* name, const char* vs, const char* fs, int queue, bool lit) {
    s.name = name;
    s.vertexSource = vs;
    s.fragmentSource = fs;
    s.renderQueue = queue;
    s.usesLighting = lit;
}

}  // namespace

// The version line has to be first in the source, and GLES needs a default float precision in
// fragment stages. The shared block goes before the stage helpers because they read its values.
// The closing #line makes compile errors count from the start of the body and not of the header.
std::string ShaderLibrary::Header(bool gles, bool vertexStage) {
    std::string h = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    h += kCommon;
    h += vertexStage ? kVertexCommon : kFragmentCommon;
    h += "#line 1\n";
    return h;
}

bool ShaderLibrary::Builtin(const std::string& name, Shader& out) {
    if (name == "Lit") Set(out, "Lit", MeshVertex(true, true), kMeshFragment, 2000, true);
    // Lit, coloured by the texture and "_Color" alone: a painted skin shows as
    // painted on meshes whose vertex colours model another look.
    else if (name == "LitTextured") Set(out, "LitTextured", MeshVertex(false, true), kMeshFragment, 2000, true);
    else if (name == "Unlit") Set(out, "Unlit", MeshVertex(true, false), kMeshFragment, 2000, false);
    else if (name == "Normals") Set(out, "Normals", MeshVertex(true, false), kNormalsFragment, 2000, false);
    else if (name == "Depth") Set(out, "Depth", MeshVertex(true, false), kDepthFragment, 2000, false);
    else if (name == "Water") Set(out, "Water", kWaterVertex, kWaterFragment, 2000, true);
    else if (name == "Sky") Set(out, "Sky", kSkyVertex, kSkyFragment, 1000, false);
    else if (name == "Particles" || name == "Line") Set(out, name.c_str(), kParticleVertex, kMeshFragment, 3000, false);
    else return false;
    out.untexturedVariant = out.fragmentSource == kMeshFragment;
    if (name == "Water") {
        Value(out, "_Color", Hex(0x3FB6E8));
        Value(out, "_FoamColor", Vector4(1, 1, 1, 0.85f));
        Value(out, "_FoamAmount", Vector4(0.16f, 0, 0, 0));
        Value(out, "_Reflection", Vector4(0.35f, 0, 0, 0));
        Value(out, "_ShaderBend", Vector4(1, 0, 0, 0));
        Tex(out, "_SurfaceNoise", "WaterNoise");
    } else if (name == "Sky") {
        Value(out, "_TopColor", Hex(0x7EC8F5));
        Value(out, "_BottomColor", Hex(0xE6F6FF));
        Value(out, "_HorizonOffset", Vector4(-0.02f, 0, 0, 0));
        Value(out, "_GradientHeight", Vector4(0.32f, 0, 0, 0));
    } else if (name == "Particles") {
        Tex(out, "_MainTex", "SoftDot");
    }
    return true;
}

// Kept apart from Builtin, so "UI" is not a name that Shader::Find resolves as built in.
void ShaderLibrary::UIShader(Shader& out) { Set(out, "UI", kUIVertex, kUIFragment, 4000, false); }

const char* ShaderLibrary::CountingFragment() { return kCountingFragment; }

void ShaderLibrary::OverdrawHeatShader(Shader& out) { Set(out, "OverdrawHeat", kSkyVertex, kHeatFragment, 4000, false); }

}  // namespace up
