// How a surface is drawn: a shader plus named colours, floats, vectors and
// textures (with scale and offset), and its blend state. "material:Name" in
// content loads content/materials/<Name>.json:
//   {"shader": "Lit", "color": "#FFC94A",
//    "colors": {"_EmissionColor": "#402800"}, "floats": {"_Bloom": 1},
//    "vectors": {"_Foo": [0, 0, 0, 0]},
//    "textures": {"_MainTex": "texture:Noise",
//                 "_SurfaceNoise": {"texture": "texture:Noise", "scale": [1, 4], "offset": [0, 0]}},
//    "blend": "Opaque", "cull": "Back", "zWrite": true, "renderQueue": 2000}
// Copying a material makes an independent instance (what a renderer's
// material() hands out). Materials that differ only in "_Color",
// "_EmissionColor" and "_Bloom" still draw in one instanced batch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Enum.h"
#include "platform/core/Types.h"

namespace up {

class Shader;
class Texture;

UPSHIFT_ENUM(BlendMode, Opaque, Alpha, Additive)
UPSHIFT_ENUM(CullMode, Back, Off)

class Material {
public:
    static constexpr const char* kAssetKind = "material";
    static std::shared_ptr<Material> LoadAsset(const std::string& contentDir, const std::string& name, std::string& error);
    // Reads the JSON form above; false with a one-line error naming `file`.
    static bool FromJson(const nlohmann::json& j, const std::string& file, Material& out, std::string& error);

    explicit Material(std::shared_ptr<Shader> shader = nullptr);
    Material(const Material& o);
    Material& operator=(const Material& o);

    std::string name;
    BlendMode blend = BlendMode::Opaque;  // Opaque; Alpha and Additive draw after opaque, back to front
    CullMode cull = CullMode::Back;       // Back, hides faces turned away
    bool zWrite = true;                   // true for opaque; transparent materials usually off
    int renderQueue = -1;                 // -1 = shader's queue (or 3000 when blending)

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> s);
    int queue() const;
    bool transparent() const { return blend != BlendMode::Opaque || queue() >= 3000; }

    // Properties by id (Shader::PropertyToID) or name. Getters give the stored
    // value, else the shader's default (white for "_Color", 1 for "_Bloom", 0 otherwise).
    void SetColor(int id, const Color& c);
    void SetColor(const std::string& n, const Color& c) { SetColor(PropId(n), c); }
    Color GetColor(int id) const;
    Color GetColor(const std::string& n) const { return GetColor(PropId(n)); }
    void SetFloat(int id, float v);
    void SetFloat(const std::string& n, float v) { SetFloat(PropId(n), v); }
    float GetFloat(int id) const;
    float GetFloat(const std::string& n) const { return GetFloat(PropId(n)); }
    void SetVector(int id, const Vector4& v);
    void SetVector(const std::string& n, const Vector4& v) { SetVector(PropId(n), v); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(const std::string& n) const { return GetVector(PropId(n)); }
    void SetTexture(int id, std::shared_ptr<Texture> t);
    void SetTexture(const std::string& n, std::shared_ptr<Texture> t) { SetTexture(PropId(n), std::move(t)); }
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::shared_ptr<Texture> GetTexture(const std::string& n) const { return GetTexture(PropId(n)); }
    void SetTextureOffset(const std::string& n, const Vector2& o);
    Vector2 GetTextureOffset(const std::string& n) const;
    void SetTextureScale(const std::string& n, const Vector2& s);
    Vector2 GetTextureScale(const std::string& n) const;
    bool HasProperty(const std::string& n) const;

    // Shortcuts for "_Color" and "_MainTex".
    Color color() const { return GetColor(kColor()); }
    void SetColor(const Color& c) { SetColor(kColor(), c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTex()); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTex(), std::move(t)); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vector2& o) { SetTextureOffset("_MainTex", o); }

    // Per-instance values the renderer puts in the instance stream.
    Vector4 InstanceColor() const;     // "_Color"
    Vector4 InstanceEmission() const;  // rgb "_EmissionColor" x "_Bloom", a glow from "_Bloom" above 1

    // Changes when anything that splits batches changes (shader, textures,
    // scale/offset, floats other than "_Bloom", blend state); materials with
    // equal keys draw together.
    uint64_t BatchKey() const;

    struct Property {
        int id = -1;
        enum class Kind { Float, Vector, Texture } kind = Kind::Float;
        Vector4 value{0};                  // float in x; colours and vectors as rgba / xyzw
        std::shared_ptr<Texture> texture;  // Kind::Texture
        Vector4 scaleOffset{1, 1, 0, 0};   // Kind::Texture: scale xy, offset zw
    };
    const std::vector<Property>& properties() const { return props_; }
    const Property* Find(int id) const;

    static int kColor();
    static int kMainTex();
    static int kEmissionColor();
    static int kBloom();

private:
    static int PropId(const std::string& n);
    Property& Slot(int id, Property::Kind kind);
    // Slot `n` as a texture for a scale or offset change; a texture it held is kept
    // only if it was a texture slot already.
    Property& TextureSlot(const std::string& n);
    void Touch(int id);

    std::shared_ptr<Shader> shader_;
    std::vector<Property> props_;
    mutable uint64_t batchKey_ = 0;
    mutable bool batchKeyDirty_ = true;
};

}  // namespace up
