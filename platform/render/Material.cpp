/*
 * Keeps a material's shader, draw state and a small list of properties looked up by integer id,
 * and loads the same data from JSON. Setters go through Slot(), which finds or adds the entry, and
 * then mark the cached batch key dirty unless the value is one that travels per instance.
 * BatchKey() rebuilds the hash on the next call, so it follows the setters without being told.
 * Loading uses those same setters, after the shader has been resolved, and stops at the first
 * field it cannot accept.
 */
#include "platform/render/Material.h"
#include "platform/content/ContentJson.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/InstantiateContext.h"
#include "platform/core/ColorUtil.h"
#include "platform/core/Log.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace up {

namespace {
using Json = nlohmann::json;

// Depends on order: mixing a then b gives another result than b then a, so callers must feed
// values in a fixed sequence.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
// The raw bit pattern, so no precision is lost in the hash. 0.0 and -0.0 compare equal as floats
// but hash differently.
uint64_t Bits(float f) {
    uint32_t u;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    return u;
}
}  // namespace

// The id is looked up on the first call and kept, so no lookup runs during static initialization
// and later calls skip the string.
int Material::kColor() { static int id = Shader::PropertyToID("_Color"); return id; }
int Material::kMainTex() { static int id = Shader::PropertyToID("_MainTex"); return id; }
int Material::kEmissionColor() { static int id = Shader::PropertyToID("_EmissionColor"); return id; }
int Material::kBloom() { static int id = Shader::PropertyToID("_Bloom"); return id; }
int Material::PropId(const std::string& n) { return Shader::PropertyToID(n); }

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    // A null shader becomes "Lit". queue() still checks for null, since the result of Find is
    // stored as it comes.
    if (!shader_) shader_ = Shader::Find("Lit");
}

// The copy has its own property list but shares the shader and textures through their pointers.
// The suffix is added once, so copying "Road (Instance)" keeps that name.
Material::Material(const Material& o)
    : name(o.name.ends_with(" (Instance)") ? o.name : o.name + " (Instance)"), blend(o.blend), cull(o.cull),
      zWrite(o.zWrite), renderQueue(o.renderQueue), shader_(o.shader_), props_(o.props_) {}

Material& Material::operator=(const Material& o) {
    if (this == &o) return *this;
    name = o.name;
    blend = o.blend;
    cull = o.cull;
    zWrite = o.zWrite;
    renderQueue = o.renderQueue;
    shader_ = o.shader_;
    props_ = o.props_;
    // The cached key was hashed from the shader and properties just replaced.
    batchKeyDirty_ = true;
    return *this;
}

void Material::SetShader(std::shared_ptr<Shader> s) {
    // Null keeps the current shader.
    if (s) shader_ = std::move(s);
    batchKeyDirty_ = true;
}

// First match wins: an explicit queue of 0 or more, then 3000 for anything blended, then the
// shader's own queue, then 2000 without a shader. An Alpha material left at -1 gets 3000 whatever
// its shader says.
int Material::queue() const {
    if (renderQueue >= 0) return renderQueue;
    if (blend != BlendMode::Opaque) return 3000;
    return shader_ ? shader_->renderQueue : 2000;
}

// The pointer goes into props_, so it holds only until an entry is added or the list is replaced.
const Material::Property* Material::Find(int id) const {
    for (auto& p : props_)
        if (p.id == id) return &p;
    return nullptr;
}

// An id has one entry, whatever its kind: setting a float under an id that held a texture turns
// that entry into a float. The other fields keep their old contents, so the caller must overwrite
// what it relies on. The reference lasts until the next entry is added.
Material::Property& Material::Slot(int id, Property::Kind kind) {
    for (auto& p : props_)
        if (p.id == id) {
            p.kind = kind;
            return p;
        }
    props_.push_back({});
    props_.back().id = id;
    props_.back().kind = kind;
    return props_.back();
}

// The three ids here must match those BatchKey() skips. An id exempt here but hashed there would
// leave a stale key, and materials with different values could share a batch.
void Material::Touch(int id) {
    // Instance values travel per instance; every other change splits batches.
    if (id != kColor() && id != kEmissionColor() && id != kBloom()) batchKeyDirty_ = true;
}

void Material::SetColor(int id, const Color& c) {
    Slot(id, Property::Kind::Vector).value = c.ToVec4();
    Touch(id);
}

Color Material::GetColor(int id) const {
    // Colours and vectors share the Vector kind, so a value set by SetVector reads back here. An
    // entry of another kind counts as unset and gives the default.
    if (const Property* p = Find(id); p && p->kind == Property::Kind::Vector)
        return {p->value.x, p->value.y, p->value.z, p->value.w};
    if (id == kEmissionColor()) return Color::Black();
    return id == kColor() ? Color::White() : Color::Clear();
}

void Material::SetFloat(int id, float v) {
    // The unused components are zeroed because BatchKey() hashes all four; leftovers from an
    // earlier vector would separate materials with equal floats.
    Slot(id, Property::Kind::Float).value = Vector4(v, 0, 0, 0);
    Touch(id);
}

float Material::GetFloat(int id) const {
    if (const Property* p = Find(id); p && p->kind == Property::Kind::Float) return p->value.x;
    // Bloom rests at 1 because it multiplies the emission colour; 0 would turn emission off.
    return id == kBloom() ? 1.0f : 0.0f;
}

void Material::SetVector(int id, const Vector4& v) {
    Slot(id, Property::Kind::Vector).value = v;
    Touch(id);
}

Vector4 Material::GetVector(int id) const {
    if (const Property* p = Find(id); p && p->kind == Property::Kind::Vector) return p->value;
    if (id == kColor()) return Vector4(1);
    return Vector4(0);
}

void Material::SetTexture(int id, std::shared_ptr<Texture> t) {
    // Scale and offset already in the slot are kept when the texture is replaced.
    Property& p = Slot(id, Property::Kind::Texture);
    p.texture = std::move(t);
    batchKeyDirty_ = true;
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const Property* p = Find(id);
    return p && p->kind == Property::Kind::Texture ? p->texture : nullptr;
}

Material::Property& Material::TextureSlot(const std::string& n) {
    int id = PropId(n);
    const Property* existing = Find(id);
    // Must be read before Slot(), which overwrites the kind and may move the list, leaving
    // `existing` dangling. A slot that held another kind starts with no texture.
    const bool wasTexture = existing && existing->kind == Property::Kind::Texture;
    Property& p = Slot(id, Property::Kind::Texture);
    if (!wasTexture) p.texture = nullptr;
    batchKeyDirty_ = true;
    return p;
}

void Material::SetTextureOffset(const std::string& n, const Vector2& o) {
    Property& p = TextureSlot(n);
    // scaleOffset packs the scale in x and y and the offset in z and w, so each setter leaves the
    // other's half alone.
    p.scaleOffset.z = o.x;
    p.scaleOffset.w = o.y;
}

Vector2 Material::GetTextureOffset(const std::string& n) const {
    const Property* p = Find(PropId(n));
    return p && p->kind == Property::Kind::Texture ? Vector2(p->scaleOffset.z, p->scaleOffset.w) : Vector2(0);
}

void Material::SetTextureScale(const std::string& n, const Vector2& s) {
    Property& p = TextureSlot(n);
    p.scaleOffset.x = s.x;
    p.scaleOffset.y = s.y;
}

Vector2 Material::GetTextureScale(const std::string& n) const {
    const Property* p = Find(PropId(n));
    return p && p->kind == Property::Kind::Texture ? Vector2(p->scaleOffset.x, p->scaleOffset.y) : Vector2(1);
}

bool Material::HasProperty(const std::string& n) const {
    if (Find(PropId(n))) return true;
    // Properties every built-in shader understands count as present.
    return n == "_Color" || n == "_MainTex" || n == "_EmissionColor" || n == "_Bloom";
}

Vector4 Material::InstanceColor() const { return GetVector(kColor()); }

// Emission (0.5, 0, 0) with bloom 2 gives (1, 0, 0) and 0.3 in w. With bloom 0.5 it gives (0.25,
// 0, 0), and w stays at 0 rather than going negative.
Vector4 Material::InstanceEmission() const {
    float bloom = GetFloat(kBloom());
    Color e = GetColor(kEmissionColor());
    // Bloom above its resting value of 1 also brightens the surface itself,
    // so a glow pulse shows on materials without an emission colour.
    return {e.r * bloom, e.g * bloom, e.b * bloom, std::max(0.0f, bloom - 1.0f) * 0.3f};
}

uint64_t Material::BatchKey() const {
    if (batchKeyDirty_) {
        // Shader and textures count by address: two materials match when they share the same
        // objects, not merely equal contents. Properties are hashed in the order they were first
        // set, so the same values set in another order give another key.
        uint64_t h = Mix(0, uint64_t(reinterpret_cast<uintptr_t>(shader_.get())));
        for (auto& p : props_) {
            if (p.id == kColor() || p.id == kEmissionColor() || p.id == kBloom()) continue;
            h = Mix(h, uint64_t(p.id));
            h = Mix(h, uint64_t(p.kind));
            if (p.kind == Property::Kind::Texture) {
                h = Mix(h, uint64_t(reinterpret_cast<uintptr_t>(p.texture.get())));
                for (int i = 0; i < 4; ++i) h = Mix(h, Bits(p.scaleOffset[i]));
            } else {
                for (int i = 0; i < 4; ++i) h = Mix(h, Bits(p.value[i]));
            }
        }
        batchKey_ = h;
        batchKeyDirty_ = false;
    }
    // The blend state is public data: mix it in on every call.
    uint64_t h = Mix(batchKey_, uint64_t(blend));
    h = Mix(h, uint64_t(cull));
    h = Mix(h, uint64_t(zWrite));
    // The resolved queue is mixed in, not the raw field, so an Alpha material at -1 and one set to
    // 3000 can still match.
    return Mix(h, uint64_t(queue()));
}

// ---- content -----------------------------------------------------------------

namespace {

bool ReadVec2(const Json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    // Written only once both numbers are checked, so a failed read leaves the caller's default
    // intact.
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

bool LoadTextureRef(const Json& j, std::shared_ptr<Texture>& out, std::string& why) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The substr(8) below drops the 8 characters of "texture:".
    if (!j.is_string() || j.get<std::string>().rfind("texture:", 0) != 0) {
        why = "expected \"texture:Name\"";
        return false;
    }
    out = AssetCache<Texture>::Get(j.get<std::string>().substr(8), why);
    return out != nullptr;
}

}  // namespace

// Fields are applied to `out` as they are read, so after a false return it may be half filled and
// should be dropped, as LoadAsset does. Unknown keys are errors, which catches misspelt fields.
bool Material::FromJson(const Json& j, const std::string& file, Material& out, std::string& error) {
    // Errors name the file and the nested field, for example "materials/road.json: floats._Gloss:
    // expected a number".
    auto fail = [&](const std::string& field, const std::string& why) {
        error = file + ": " + field + ": " + why;
        return false;
    };
    if (!j.is_object()) return fail("(root)", "expected an object");
    if (!j.contains("shader") || !j["shader"].is_string()) return fail("shader", "expected a shader name");
    std::string shaderError;
    auto shader = Shader::Find(j["shader"].get<std::string>(), &shaderError);
    if (!shader) return fail("shader", shaderError);
    out.SetShader(shader);
    for (auto& [key, v] : j.items()) {
        std::string why;
        // The shader was handled before the loop, and "//" lets a file carry a note.
        if (key == "shader" || key == "//") continue;
        if (key == "color") {
            Color c;
            if (!ParseColor(v, c, why)) return fail(key, why);
            out.SetColor(c);
        } else if (key == "colors" || key == "floats" || key == "vectors" || key == "textures") {
            if (!v.is_object()) return fail(key, "expected an object of named values");
            for (auto& [prop, pv] : v.items()) {
                std::string field = key + "." + prop;
                if (key == "colors") {
                    Color c;
                    if (!ParseColor(pv, c, why)) return fail(field, why);
                    out.SetColor(prop, c);
                } else if (key == "floats") {
                    if (!pv.is_number()) return fail(field, "expected a number");
                    out.SetFloat(prop, pv.get<float>());
                } else if (key == "vectors") {
                    if (!pv.is_array() || pv.size() != 4) return fail(field, "expected [x, y, z, w]");
                    Vector4 vec;
                    for (int i = 0; i < 4; ++i) {
                        if (!pv[size_t(i)].is_number()) return fail(field, "expected [x, y, z, w] of numbers");
                        vec[i] = pv[size_t(i)].get<float>();
                    }
                    out.SetVector(prop, vec);
                } else {
                    std::shared_ptr<Texture> tex;
                    Vector2 scale(1), offset(0);
                    // A texture is either a plain "texture:Name" string or an object that adds
                    // scale and offset. The object may leave out "texture", which stores a slot
                    // with a null texture.
                    if (pv.is_object()) {
                        for (auto& [tk, tv] : pv.items()) {
                            if (tk == "texture") {
                                if (!LoadTextureRef(tv, tex, why)) return fail(field + ".texture", why);
                            } else if (tk == "scale") {
                                if (!ReadVec2(tv, scale)) return fail(field + ".scale", "expected [x, y]");
                            } else if (tk == "offset") {
                                if (!ReadVec2(tv, offset)) return fail(field + ".offset", "expected [x, y]");
                            } else {
                                return fail(field + "." + tk, "unknown field");
                            }
                        }
                    } else if (!LoadTextureRef(pv, tex, why)) {
                        return fail(field, why);
                    }
                    out.SetTexture(prop, tex);
                    // Both are written even when the file omits them, so the slot ends at scale 1
                    // and offset 0 by default.
                    out.SetTextureScale(prop, scale);
                    out.SetTextureOffset(prop, offset);
                }
            }
        } else if (key == "blend") {
            if (!v.is_string() || !ParseEnum(v.get<std::string>(), out.blend))
                return fail(key, "expected Opaque, Alpha or Additive");
            // Blended materials stop writing depth unless the file decides. Asking whether the key
            // exists, not whether it was read yet, makes the result independent of key order.
            if (out.blend != BlendMode::Opaque && !j.contains("zWrite")) out.zWrite = false;
        } else if (key == "cull") {
            if (!v.is_string() || !ParseEnum(v.get<std::string>(), out.cull)) return fail(key, "expected Back or Off");
        } else if (key == "zWrite") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            out.zWrite = v.get<bool>();
        } else if (key == "renderQueue") {
            int queue = -1;
            // The automatic queue, -1, cannot be written in a file; leaving the key out selects
            // it.
            if (!v.is_number_integer() || !ContentInt(v, queue) || queue < 0 || queue > 5000)
                return fail(key, "expected an integer 0..5000");
            out.renderQueue = queue;
        } else {
            return fail(key, "unknown field");
        }
    }
    return true;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& contentDir, const std::string& name,
                                              std::string& error) {
    namespace fs = std::filesystem;
    fs::path path = fs::path(contentDir) / "materials" / (name + ".json");
    // Messages show this relative path, not the content directory.
    std::string shown = "materials/" + name + ".json";
    std::ifstream in(path);
    if (!in) {
        error = shown + ": no such material";
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j;
    if (!ParseContentJson(ss.str(), shown, j, error)) return nullptr;
    // Starts from the defaults with the "Lit" shader, which FromJson replaces with the one the
    // file names.
    auto m = std::make_shared<Material>();
    m->name = name;
    if (!FromJson(j, shown, *m, error)) return nullptr;
    return m;
}

}  // namespace up
