/*
 * Looks up shaders by name, turns property names into integer ids, and keeps the global property
 * values under those ids. Find takes sources from the built-in library or from content files and
 * caches the Shader; no GL program is built here. Ids are handed out densely from 0, which lets
 * the globals live in a plain vector indexed by id. Samples answers from the source text alone.
 */
#include "platform/render/Shader.h"

#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/content/InstantiateContext.h"
#include "platform/core/Log.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture.h"

namespace up {

namespace {

// Shared by the renderer and the content loader, which start side by side:
// locked, and names never move (a deque), so a name handed out stays valid.
struct PropertyTable {
    std::mutex lock;
    std::unordered_map<std::string, int> ids;
    std::deque<std::string> names;
};
PropertyTable& Properties() {
    static PropertyTable t;
    return t;
}

struct GlobalValue {
    Vector4 value{0};
    std::shared_ptr<Texture> texture;
    bool set = false;
};
std::vector<GlobalValue>& Globals() {
    static std::vector<GlobalValue> g;
    return g;
}
// Grows the table on demand: id 7 in a table of 3 makes it 8 long, with 3 to 6 left unset. The id
// must not be negative, and the reference holds only until the table grows again or is cleared.
GlobalValue& Global(int id) {
    auto& g = Globals();
    if (id >= int(g.size())) g.resize(size_t(id) + 1);
    return g[size_t(id)];
}

// Built-in programs too: a content reload starts them afresh with the rest.
std::map<std::string, std::shared_ptr<Shader>>& Cache() {
    struct ShaderCache : std::map<std::string, std::shared_ptr<Shader>> {};
    return ContentStore::Current().Slot<ShaderCache>();
}

bool ReadFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace

Shader::~Shader() { gpu.Release(); }

const Shader::Default* Shader::FindDefault(int property) const {
    for (auto& d : defaults)
        if (d.property == property) return &d;
    return nullptr;
}

// A built-in shader wins over a content file of the same name. Failures are not cached, so a later
// call tries the files again.
std::shared_ptr<Shader> Shader::Find(const std::string& name, std::string* error) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto s = std::make_shared<Shader>();
    s->gpu.kind = GpuHandle::Kind::Program;
    if (!ShaderLibrary::Builtin(name, *s)) {
        namespace fs = std::filesystem;
        fs::path dir = fs::path(ContentDir::Get()) / "shaders";
        std::string why;
        // The name is checked before it is joined to a path, so a refused name never reaches the
        // file system.
        if (!IsAssetName(name, why)) {
            why = "shader: " + why;
        } else if (!ReadFile(dir / (name + ".vert"), s->vertexSource) ||
                   !ReadFile(dir / (name + ".frag"), s->fragmentSource)) {
            why = "unknown shader '" + name + "' (neither built in nor in shaders/" + name + ".vert + .frag)";
        }
        if (!why.empty()) {
            // A caller that passes `error` does its own reporting; otherwise the reason is logged,
            // once per shader name.
            if (error) *error = why;
            else Log::ErrorOnce("shader:" + name, why);
            return nullptr;
        }
        s->name = name;
    }
    cache[name] = s;
    return s;
}

std::shared_ptr<Shader> Shader::LoadAsset(const std::string&, const std::string& name, std::string& error) {
    return Find(name, &error);
}

int Shader::PropertyToID(const std::string& name) {
    auto& t = Properties();
    std::lock_guard<std::mutex> hold(t.lock);
    if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
    // The id is the name's index in `names`, which PropertyName relies on. Names are never
    // removed, so an id keeps its meaning for the whole run.
    int id = int(t.names.size());
    t.names.push_back(name);
    t.ids[name] = id;
    return id;
}

const std::string& Shader::PropertyName(int id) {
    static const std::string none;
    auto& t = Properties();
    std::lock_guard<std::mutex> hold(t.lock);
    return id >= 0 && id < int(t.names.size()) ? t.names[size_t(id)] : none;
}

// Floats share the vector storage: the value sits in x, so GetGlobalVector returns (v, 0, 0, 0)
// for it.
void Shader::SetGlobalFloat(int id, float v) {
    if (id < 0) return;
    GlobalValue& g = Global(id);
    g.value = Vector4(v, 0, 0, 0);
    g.set = true;
}

void Shader::SetGlobalVector(int id, const Vector4& v) {
    if (id < 0) return;
    GlobalValue& g = Global(id);
    g.value = v;
    g.set = true;
}

// Leaves the entry's vector value alone. A null texture still counts as set, so HasGlobal then
// returns true.
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t) {
    GlobalValue& g = Global(PropertyToID(name));
    g.texture = std::move(t);
    g.set = true;
}

// The getters never grow the table. An id that was not set reads as zero or null, and HasGlobal
// tells that apart from a stored zero.
float Shader::GetGlobalFloat(int id) { return id >= 0 && id < int(Globals().size()) ? Globals()[size_t(id)].value.x : 0.0f; }

Vector4 Shader::GetGlobalVector(int id) {
    return id >= 0 && id < int(Globals().size()) ? Globals()[size_t(id)].value : Vector4(0);
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(int id) {
    return id >= 0 && id < int(Globals().size()) ? Globals()[size_t(id)].texture : nullptr;
}

namespace {
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool DeclaresSampler(const std::string& src, const std::string& name) {
    for (size_t at = src.find("sampler2D"); at != std::string::npos; at = src.find("sampler2D", at + 9)) {
        size_t p = at + 9;
        while (p < src.size() && std::isspace(static_cast<unsigned char>(src[p]))) ++p;
        // The name must end where the identifier ends: searching for "_Main" in "sampler2D
        // _MainTex" finds a T next, so it does not match.
        if (src.compare(p, name.size(), name) == 0 && (p + name.size() >= src.size() || !IsIdentChar(src[p + name.size()])))
            return true;
    }
    return false;
}
}  // namespace

// The text is searched once per name and the answer kept, so both sources must be in place before
// the first call.
bool Shader::Samples(const std::string& name) const {
    for (const auto& [n, yes] : samplesCache_)
        if (n == name) return yes;
    bool yes = DeclaresSampler(vertexSource, name) || DeclaresSampler(fragmentSource, name);
    samplesCache_.emplace_back(name, yes);
    return yes;
}

// Looks only at shaders already in the cache; one that Find has not loaded yet does not count.
bool Shader::AnyLoadedSamples(const std::string& name) {
    for (const auto& [key, shader] : Cache())
        if (shader && shader->Samples(name)) return true;
    return false;
}

bool Shader::HasGlobal(int id) { return id >= 0 && id < int(Globals().size()) && Globals()[size_t(id)].set; }

// Property ids stay valid, since only the values go; the next setter grows the table again.
void Shader::ResetGlobals() { Globals().clear(); }

}  // namespace up
