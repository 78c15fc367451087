/*
 * Draws a FramePlan with GL. Execute deletes the GL objects queued as garbage, uploads the
 * instance and line/particle streams once, then for each camera binds the target, fills the shared
 * uniform block, clears, and draws the batches in plan order. Programs and meshes are built at
 * first use and stamped with the number of the context they belong to, so they are made again
 * after a Shutdown and a new Init. The bound program and applied material are remembered to skip
 * repeated work, so code that changes GL state behind them must reset those fields. Init comes
 * first, and Shutdown needs the context still current.
 */
#include "platform/render/GLDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/content/InstantiateContext.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/GLApi.h"
#include "platform/render/PngImage.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/Texture.h"

namespace up {

namespace {

// Mirrors the UpGlobals block of ShaderLibrary (std140: mat4 = 4 columns, all vec4).
struct GlobalBlock {
    // Member order is the contract with the shader block: values are copied as raw bytes, so both
    // sides must change together.
    Matrix4 view, proj, viewProj, invViewProj;
    Vector4 cameraPos, curveOrigin, referenceDirection, scale, bend;
    Vector4 lightDir, lightColor, ambientSky, ambientGround, fogColor, fog, time, screen, skyTop, skyBottom;
};
// Four matrices of 64 bytes and fifteen vectors of 16 make 496 bytes. This catches an added or
// dropped member, but not two that trade places.
static_assert(sizeof(GlobalBlock) == 4 * 64 + 15 * 16);

constexpr GLuint kInstanceStride = sizeof(InstanceData);
// Incremented before use, so the first context is number 1 and 0 stays free to mean "no context".
uint32_t g_contextCounter = 0;

Vector4 V(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Attributes 0-3 (position, normal, uv, colour) of the bound vertex buffer of PackedVertex.
void SetVertexPointers() {
    const GLsizei vs = sizeof(PackedVertex);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment into the bound
    // vertex array, so the caller must have bound both.
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, vs, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    gl.EnableVertexAttribArray(3);
    // Four normalised bytes: 255 reaches the shader as 1.0.
    gl.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, vs, reinterpret_cast<void*>(offsetof(PackedVertex, color)));
}

// True when `object` compiled (a shader) or linked (a program); else false
// with the driver's log in `log`.
bool Built(GLuint object, bool program, std::string& log) {
    GLint ok = 0;
    if (program) gl.GetProgramiv(object, GL_LINK_STATUS, &ok);
    else gl.GetShaderiv(object, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // A longer log is cut to fit; n is the length written without the terminator.
    char buf[2048];
    GLsizei n = 0;
    if (program) gl.GetProgramInfoLog(object, sizeof buf, &n, buf);
    else gl.GetShaderInfoLog(object, sizeof buf, &n, buf);
    log.assign(buf, size_t(n));
    return false;
}

// Returns 0 on failure with the shader object already deleted, so callers own only a non-zero
// result.
GLuint Compile(GLenum stage, const std::string& src, std::string& log) {
    GLuint s = gl.CreateShader(stage);
    const char* p = src.c_str();
    // Null lengths tell GL that the source ends at its zero byte.
    gl.ShaderSource(s, 1, &p, nullptr);
    gl.CompileShader(s);
    if (Built(s, false, log)) return s;
    gl.DeleteShader(s);
    return 0;
}

// The program of a compiled vertex and fragment shader, or 0 with the log.
GLuint Link(GLuint vertex, GLuint fragment, std::string& log) {
    GLuint p = gl.CreateProgram();
    gl.AttachShader(p, vertex);
    gl.AttachShader(p, fragment);
    gl.LinkProgram(p);
    if (Built(p, true, log)) return p;
    gl.DeleteProgram(p);
    return 0;
}

// The material uniforms of the bound program `p` (floats, vectors, texture
// offsets "_ST" and samplers, which get texture units in order); engine
// uniforms ("u_" names, arrays) are left out.
void ReflectUniforms(Shader& s, GLuint p) {
    // Needs `p` bound, because Uniform1i below writes to the bound program.
    GLint count = 0;
    gl.GetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.GetActiveUniform(p, GLuint(i), sizeof name, &len, &size, &type, name);
        std::string n(name, size_t(len));
        GLint loc = gl.GetUniformLocation(p, n.c_str());
        // Members of a uniform block have no location (-1), so the globals drop out here too.
        if (loc < 0 || n.find('[') != std::string::npos || n.rfind("u_", 0) == 0) continue;
        Shader::Uniform u;
        u.location = loc;
        if (type == GL_SAMPLER_2D) {
            u.kind = 2;
            u.property = Shader::PropertyToID(n);
            u.textureUnit = unit++;
            // The unit is stored in the program, so once is enough: a shader with two samplers
            // reads units 0 and 1 from now on, and ApplyMaterial only binds textures to them.
            gl.Uniform1i(loc, u.textureUnit);
        } else if (type == GL_FLOAT_VEC4 && n.size() > 3 && n.ends_with("_ST")) {
            // "_MainTex_ST" is filed under "_MainTex", since the scale and offset are kept with
            // the texture property. This kind must be set apart before the plain vector case,
            // which has the same GL type.
            u.kind = 3;
            u.property = Shader::PropertyToID(n.substr(0, n.size() - 3));
        } else if (type == GL_FLOAT_VEC4) {
            u.kind = 1;
            u.property = Shader::PropertyToID(n);
        } else if (type == GL_FLOAT) {
            u.kind = 0;
            u.property = Shader::PropertyToID(n);
        } else {
            // Other types, such as matrices and integers, cannot be set from a material.
            continue;
        }
        s.uniforms.push_back(u);
    }
}


}  // namespace

bool GLDevice::Init(RenderSurface::ProcLoader loader, bool gles, std::string& error) {
    if (!loader) {
        error = "no GL loader";
        return false;
    }
    if (!gl.Load(loader, error)) return false;
    gles_ = gles;
    // A fresh number for each context makes handles stamped under an earlier one recognisable as
    // stale.
    context_ = ++g_contextCounter;
    GpuHandle::LiveContext() = context_;
    // Queued handles name objects of an earlier context. Deleting them here could destroy new
    // objects that were given the same numbers.
    GpuHandle::Garbage().clear();

    GLuint bufs[6];
    gl.GenBuffers(6, bufs);
    ubo_ = bufs[0];
    instanceVbo_ = bufs[1];
    dynVbo_ = bufs[2];
    dynIbo_ = bufs[3];
    uiVbo_ = bufs[4];
    uiIbo_ = bufs[5];
    gl.BindBuffer(GL_UNIFORM_BUFFER, ubo_);
    // Reserves storage only; UploadGlobals writes with BufferSubData, which cannot grow the
    // buffer.
    gl.BufferData(GL_UNIFORM_BUFFER, sizeof(GlobalBlock), nullptr, GL_DYNAMIC_DRAW);
    // Binding point 0 is the one EnsureProgram assigns to each program's UpGlobals block.
    gl.BindBufferBase(GL_UNIFORM_BUFFER, 0, ubo_);

    GLuint vaos[2];
    gl.GenVertexArrays(2, vaos);
    dynVao_ = vaos[0];
    uiVao_ = vaos[1];
    // Lines and particles: world-space vertices, constant instance values.
    gl.BindVertexArray(dynVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    // The index buffer binding belongs to the vertex array itself, so the array must be bound
    // before this call.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
    SetVertexPointers();
    // Interface: UIVertex {vec2 position, vec2 uv, Color, float layer}; the
    // layer comes in as a_Normal.x.
    gl.BindVertexArray(uiVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    const GLsizei us = sizeof(UIVertex);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, position)));
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    gl.EnableVertexAttribArray(3);
    // Interface colours are four floats, unlike the packed bytes of PackedVertex.
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, color)));
    gl.EnableVertexAttribArray(1);
    // Only one float is supplied; GL fills the missing y and z with 0.
    gl.VertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, layer)));
    // Unbinding keeps later index buffer binds from changing the interface's vertex array.
    gl.BindVertexArray(0);

    ShaderLibrary::UIShader(uiShader_);
    uiShader_.gpu.kind = GpuHandle::Kind::Program;
    // Without this program Init fails, whereas a failure of the untextured variant below is only
    // logged.
    if (!EnsureProgram(uiShader_)) {
        error = "the interface shader does not compile";
        return false;
    }
    // ReflectUniforms skips "u_" names, so this location has to be fetched by hand.
    uiScreenLoc_ = gl.GetUniformLocation(uiShader_.gpu.object, "u_Screen");
    // Its plain-area variant with it: nearly every screen has some.
    EnsureProgram(DerivedShader(uiShader_, Derived::Untextured));
    // Only the source is set here; the program is built when ShowOverdraw first needs it.
    ShaderLibrary::OverdrawHeatShader(heatShader_);
    heatShader_.gpu.kind = GpuHandle::Kind::Program;
    // Outward faces appear clockwise: our world looks along +z, GL's camera along -z.
    gl.FrontFace(GL_CW);
    gl.CullFace(GL_BACK);
    // Less-or-equal lets the sky, drawn at the far plane, pass against a depth buffer cleared to
    // 1.0; a strict less would reject it.
    gl.DepthFunc(GL_LEQUAL);
    // Rows are tightly packed. With GL's default alignment of 4, a row of three RGB pixels (9
    // bytes) would be taken as 12.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    CheckErrors("init");
    return true;
}

void GLDevice::Shutdown(bool keepImages) {
    // Makes a second call, or one without a successful load, do nothing.
    if (!context_) return;
    // Must come before the collection, which deletes the queued objects.
    ReadBackReleased(keepImages);
    CollectGarbage();
    uiShader_.gpu.Release();
    heatShader_.gpu.Release();
    derived_.clear();
    countTarget_.reset();
    // A second pass, so that handles queued by the releases above are deleted while the context
    // still exists.
    CollectGarbage();
    GLuint bufs[6] = {ubo_, instanceVbo_, dynVbo_, dynIbo_, uiVbo_, uiIbo_};
    gl.DeleteBuffers(6, bufs);
    GLuint vaos[2] = {dynVao_, uiVao_};
    gl.DeleteVertexArrays(2, vaos);
    // From here on no context is live, and whatever is still queued is dropped without a GL call.
    GpuHandle::LiveContext() = 0;
    GpuHandle::Garbage().clear();
    context_ = 0;
}

// The three object fields mean different things by kind: vertex buffer, index buffer and vertex
// array for a mesh; texture, framebuffer and renderbuffer for a render texture. Needs the context
// current.
void GLDevice::CollectGarbage() {
    auto& g = GpuHandle::Garbage();
    for (GpuHandle& h : g) {
        switch (h.kind) {
            case GpuHandle::Kind::Mesh: {
                GLuint b[2] = {h.object, h.object2};
                // No zero check is needed, as GL ignores the name 0 when deleting buffers.
                gl.DeleteBuffers(2, b);
                if (h.object3) gl.DeleteVertexArrays(1, &h.object3);
                break;
            }
            case GpuHandle::Kind::Texture:
                if (h.object) gl.DeleteTextures(1, &h.object);
                break;
            case GpuHandle::Kind::RenderTexture:
                if (h.object) gl.DeleteTextures(1, &h.object);
                if (h.object2) gl.DeleteFramebuffers(1, &h.object2);
                if (h.object3) gl.DeleteRenderbuffers(1, &h.object3);
                break;
            case GpuHandle::Kind::Program:
                if (h.object) gl.DeleteProgram(h.object);
                break;
        }
    }
    g.clear();
}

// True only when there was something to give back; after that it returns false until EnsureProgram
// compiles again.
bool GLDevice::ReleaseShaderCompiler() {
    if (!compilerHeld_ || !context_) return false;
    // Mesa keeps its library of built-in functions (~6.6 MB) from the first
    // compile on, and loads it again for the next (~2 ms).
    gl.ReleaseShaderCompiler();
    compilerHeld_ = false;
    return true;
}

void GLDevice::CheckErrors(const char* where) {
    // GL can hold several error flags, so they are read until none is left. The limit stops an
    // endless loop when a broken context keeps reporting errors.
    for (int i = 0; i < 8; ++i) {
        GLenum e = gl.GetError();
        if (e == GL_NO_ERROR) return;
        // The key joins place and code, for example "gl-error:scene1282", so each pair is logged
        // on its own.
        Log::ErrorOnce(std::string("gl-error:") + where + std::to_string(e),
                       std::string("GL error ") + std::to_string(e) + " during " + where);
    }
}

bool GLDevice::EnsureProgram(Shader& s) {
    if (s.gpu.ValidIn(context_)) return s.gpu.object != 0;
    // A failed build is remembered for this context, which avoids compiling and failing again on
    // every draw. A new context gets another try.
    if (s.linkFailed && s.gpu.context == context_) return false;
    s.gpu = GpuHandle{GpuHandle::Kind::Program};
    s.uniforms.clear();
    compilerHeld_ = true;
    ++programsBuilt_;
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, ShaderLibrary::Header(gles_, true) + s.vertexSource, log);
    // The fragment stage is skipped when the vertex stage failed, so the log holds the first
    // error.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, ShaderLibrary::Header(gles_, false) + s.fragmentSource, log) : 0;
    GLuint p = v && f ? Link(v, f, log) : 0;
    // Attached shaders are only marked for deletion; GL frees them along with the program.
    if (v) gl.DeleteShader(v);
    if (f) gl.DeleteShader(f);
    // Stamped on failure as well, since the linkFailed test above compares this context.
    s.gpu.context = context_;
    if (!p) {
        s.linkFailed = true;
        Log::ErrorOnce("shader-build:" + s.name, "shader '" + s.name + "' does not build: " + log);
        return false;
    }
    s.gpu.object = p;
    s.linkFailed = false;
    GLuint block = gl.GetUniformBlockIndex(p, "UpGlobals");
    // The linker drops a block the shader does not use, and then there is no index to bind.
    if (block != GL_INVALID_INDEX) gl.UniformBlockBinding(p, block, 0);
    gl.UseProgram(p);
    // Keeps the remembered program in step with the direct bind that reflection needs.
    currentProgram_ = p;
    ReflectUniforms(s, p);
    return true;
}

void GLDevice::UseProgram(Shader& s) {
    if (currentProgram_ != s.gpu.object) {
        gl.UseProgram(s.gpu.object);
        currentProgram_ = s.gpu.object;
        // Texture units are shared by all programs, so after a switch the material has to be
        // applied again.
        currentMaterial_ = nullptr;
    }
}

// Works in two steps: buffers and vertex array are made once per context, then the contents are
// uploaded whenever the mesh's version differs from the uploaded one. It leaves the mesh's vertex
// array bound if it had work to do.
void GLDevice::EnsureMesh(Mesh& m) {
    if (m.gpu.ValidIn(context_) && m.gpu.uploadedVersion == m.version()) return;
    if (!m.gpu.ValidIn(context_)) {
        m.gpu = GpuHandle{GpuHandle::Kind::Mesh};
        GLuint b[2];
        gl.GenBuffers(2, b);
        m.gpu.object = b[0];
        m.gpu.object2 = b[1];
        gl.GenVertexArrays(1, &m.gpu.object3);
        m.gpu.context = context_;
        gl.BindVertexArray(m.gpu.object3);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.gpu.object);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu.object2);
        SetVertexPointers();
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint a = 4; a <= 9; ++a) {
            gl.EnableVertexAttribArray(a);
            // Divisor 1 advances these attributes once per instance instead of once per vertex.
            gl.VertexAttribDivisor(a, 1);
        }
        SetInstancePointers(0);
    } else {
        // The index upload below goes to whichever index buffer the bound vertex array holds.
        gl.BindVertexArray(m.gpu.object3);
    }
    std::vector<PackedVertex> verts(size_t(m.vertexCount()));
    const auto& pos = m.vertices();
    const auto& nrm = m.normals();
    const auto& uv = m.uv();
    const auto& col = m.colors();
    // Normals, uvs and colours are read at every vertex index, so each must be at least as long as
    // the positions.
    for (size_t i = 0; i < verts.size(); ++i) {
        verts[i].position = pos[i];
        verts[i].normal = nrm[i];
        verts[i].uv = uv[i];
        // Clamps, then rounds to nearest: 0.5 becomes 128, and anything above 1 becomes 255.
        auto b = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        verts[i].color[0] = b(col[i].r);
        verts[i].color[1] = b(col[i].g);
        verts[i].color[2] = b(col[i].b);
        verts[i].color[3] = b(col[i].a);
    }
    std::vector<uint32_t> idx;
    // Submeshes are laid end to end in one index buffer; Draw finds a submesh's start by adding up
    // the sizes before it.
    for (int s = 0; s < m.subMeshCount(); ++s) idx.insert(idx.end(), m.triangles(s).begin(), m.triangles(s).end());
    // Needed because setting up the instance attributes leaves the instance buffer bound, and the
    // upload would otherwise overwrite that one.
    gl.BindBuffer(GL_ARRAY_BUFFER, m.gpu.object);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(PackedVertex)), verts.data(), GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
    m.gpu.uploadedVersion = m.version();
}

// Points the bound vertex array's attributes 4-9 at byte `off` of the instance buffer. Moving the
// pointers stands in for a base instance, which the instanced draw call used here cannot take.
void GLDevice::SetInstancePointers(size_t off) {
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A matrix attribute takes four slots, one per column, at bytes 0, 16, 32 and 48.
    for (GLuint i = 0; i < 4; ++i)
        gl.VertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(off + 16 * i));
    gl.VertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(off + 64));
    gl.VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(off + 80));
}

// Looks in the material first, then the global textures, then the shader's default; null when none
// has one. `keep` holds a reference to a global or default texture so that the raw pointer stays
// valid; the material's own texture is held by the material.
Texture* GLDevice::MaterialTexture(const Material& m, const Shader& s, int property, std::shared_ptr<Texture>& keep) {
    const Material::Property* p = m.Find(property);
    if (p && p->kind == Material::Property::Kind::Texture && p->texture) return p->texture.get();
    if (Shader::HasGlobal(property))
        if ((keep = Shader::GetGlobalTexture(property))) return keep.get();
    const Shader::Default* d = s.FindDefault(property);
    if (d && !d->texture.empty()) {
        std::string err;
        // A default that fails to load counts as no texture, and its error text is dropped.
        if ((keep = AssetCache<Texture>::Get(d->texture, err))) return keep.get();
    }
    return nullptr;
}

void GLDevice::ApplyMaterial(const Material& m, const Shader& s) {
    // Compares addresses only, so edits to an applied material go unnoticed until currentMaterial_
    // is reset, as Execute does for each camera.
    if (currentMaterial_ == &m && currentMaterialShader_ == &s) return;
    currentMaterial_ = &m;
    currentMaterialShader_ = &s;
    for (const Shader::Uniform& u : s.uniforms) {
        const Material::Property* p = m.Find(u.property);
        const Shader::Default* d = s.FindDefault(u.property);
        if (u.kind == 2) {
            std::shared_ptr<Texture> keep;
            BindTexture(u.textureUnit, MaterialTexture(m, s, u.property, keep));
        } else if (u.kind == 3) {
            // Scale 1 and offset 0 leave the uvs unchanged when the material has no such texture
            // property.
            Vector4 st = p && p->kind == Material::Property::Kind::Texture ? p->scaleOffset : Vector4(1, 1, 0, 0);
            gl.Uniform4fv(u.location, 1, &st.x);
        } else {
            // The first source that has a value wins: material, global, shader default, then the
            // fixed values for colour and bloom, and zero for the rest.
            Vector4 v(0);
            if (p && p->kind != Material::Property::Kind::Texture)
                v = p->value;
            else if (Shader::HasGlobal(u.property))
                v = Shader::GetGlobalVector(u.property);
            else if (d)
                v = d->value;
            else if (u.property == Material::kColor())
                v = Vector4(1);
            else if (u.property == Material::kBloom())
                v = Vector4(1, 0, 0, 0);
            // A float uniform takes only the x component.
            if (u.kind == 0)
                gl.Uniform1f(u.location, v.x);
            else
                gl.Uniform4fv(u.location, 1, &v.x);
        }
    }
}

void GLDevice::ApplyState(const Material& m, bool forceNoCull, bool counted) {
    switch (counted ? BlendMode::Additive : m.blend) {
        case BlendMode::Opaque: gl.Disable(GL_BLEND); break;
        case BlendMode::Alpha:
            gl.Enable(GL_BLEND);
            // Alpha has its own factors so that coverage adds up properly: 0.5 drawn over 0 stores
            // 0.5, where the colour factors would store 0.25.
            gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            gl.Enable(GL_BLEND);
            // Counting adds the fragment's output at full weight, whatever its alpha.
            if (counted) gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
            else gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
    gl.DepthMask(m.zWrite ? GL_TRUE : GL_FALSE);
    if (m.cull == CullMode::Back && !forceNoCull)
        gl.Enable(GL_CULL_FACE);
    else
        gl.Disable(GL_CULL_FACE);
}

// Binding an index buffer changes the bound vertex array, so the caller must bind the right one
// first. Earlier contents are lost on every call.
void GLDevice::UploadStream(uint32_t buffer, uint32_t target, const void* data, size_t bytes, size_t& capacity) {
    gl.BindBuffer(target, buffer);
    if (bytes > capacity) {
        // At least doubles, so a slowly growing scene seldom reallocates: from 1000 bytes, a need
        // of 1200 gives 2000 and a need of 5000 gives 5000.
        capacity = std::max(bytes, capacity * 2);
        gl.BufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        gl.BufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) gl.BufferSubData(target, 0, GLsizeiptr(bytes), data);
}

namespace {

// The camera's block of global shader values (matrices, bend, light, fog,
// time, the target's size, the sky), shared by every program at binding 0.
void UploadGlobals(GLuint ubo, const FramePlan& plan, const CameraPlan& cp, int w, int h) {
    // Static, so each name is looked up once rather than for every camera.
    static const int kOrigin = Shader::PropertyToID("_CurveOrigin");
    static const int kDir = Shader::PropertyToID("_ReferenceDirection");
    static const int kScale = Shader::PropertyToID("_Scale");
    static const int kCurv = Shader::PropertyToID("_Curvature");
    static const int kMargin = Shader::PropertyToID("_FlatMargin");
    static const int kWave = Shader::PropertyToID("_HorizonWaveFrequency");
    GlobalBlock g;
    g.view = cp.view;
    g.proj = cp.projection;
    g.viewProj = cp.projection * cp.view;
    g.invViewProj = glm::inverse(g.viewProj);
    g.cameraPos = Vector4(cp.position, 1);
    g.curveOrigin = Shader::GetGlobalVector(kOrigin);
    g.referenceDirection = Shader::GetGlobalVector(kDir);
    g.scale = Shader::GetGlobalVector(kScale);
    g.bend = Vector4(Shader::GetGlobalFloat(kCurv), Shader::GetGlobalFloat(kMargin), Shader::GetGlobalFloat(kWave), 0);
    g.lightDir = Vector4(plan.lightDirection, 0);
    g.lightColor = V(plan.lightColor);
    g.ambientSky = V(RenderSettings::ambientSkyColor);
    g.ambientGround = V(RenderSettings::ambientGroundColor);
    g.fogColor = V(cp.fogColor);
    // Switched-off fog is sent as strength 0, so shaders need no separate flag.
    g.fog = Vector4(RenderSettings::fogStart, RenderSettings::fogEnd,
                    RenderSettings::fog ? std::clamp(RenderSettings::fogStrength, 0.0f, 1.0f) : 0.0f, 0);
    float t = float(Time::time);
    g.time = Vector4(t, t / 20, std::sin(t), Time::deltaTime);
    // Size and its reciprocal; the lower bound of 1 avoids dividing by zero for an empty target.
    g.screen = Vector4(float(w), float(h), 1.0f / float(std::max(w, 1)), 1.0f / float(std::max(h, 1)));
    g.skyTop = V(cp.skyTop);
    g.skyBottom = V(cp.skyBottom);
    gl.BindBuffer(GL_UNIFORM_BUFFER, ubo);
    gl.BufferSubData(GL_UNIFORM_BUFFER, 0, sizeof g, &g);
    gl.BindBufferBase(GL_UNIFORM_BUFFER, 0, ubo);
}

// Clears what the camera asks for; the window's first camera always clears
// colour too, so nothing of the previous frame shows. A counted camera clears
// its counts to zero. True when the depth was cleared.
bool ClearCamera(const CameraPlan& cp, bool& screenCleared, bool counted) {
    GLbitfield clear = 0;
    if (cp.clear == CameraClearFlags::SolidColor || cp.clear == CameraClearFlags::Skybox) {
        if (counted) gl.ClearColor(0, 0, 0, 0);
        else gl.ClearColor(cp.clearColor.r, cp.clearColor.g, cp.clearColor.b, cp.clearColor.a);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (cp.clear == CameraClearFlags::Depth) {
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    // Applies to a first window camera that clears only depth or nothing. Cameras with a render
    // texture do not count as the first.
    if (!cp.target && !screenCleared && !(clear & GL_COLOR_BUFFER_BIT)) {
        gl.ClearColor(0, 0, 0, counted ? 0 : 1);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    }
    if (!cp.target) screenCleared = true;
    if (clear) {
        // The depth mask applies to clears too, and the last batch may have left depth writes off.
        gl.DepthMask(GL_TRUE);
        gl.Clear(clear);
    }
    return (clear & GL_DEPTH_BUFFER_BIT) != 0;
}

}  // namespace

// The frame's instance and line/particle streams, once for all cameras.
void GLDevice::UploadStreams(const FramePlan& plan) {
    if (!plan.instances.empty())
        UploadStream(instanceVbo_, GL_ARRAY_BUFFER, plan.instances.data(), plan.instances.size() * sizeof(InstanceData),
                     instanceCap_);
    if (!plan.dynamicVertices.empty()) {
        UploadStream(dynVbo_, GL_ARRAY_BUFFER, plan.dynamicVertices.data(),
                     plan.dynamicVertices.size() * sizeof(PackedVertex), dynVboCap_);
        // Must be bound before the index upload, which would otherwise attach the buffer to
        // another vertex array.
        gl.BindVertexArray(dynVao_);
        UploadStream(dynIbo_, GL_ELEMENT_ARRAY_BUFFER, plan.dynamicIndices.data(),
                     plan.dynamicIndices.size() * sizeof(uint32_t), dynIboCap_);
        gl.BindVertexArray(0);
    }
}

// Binds the camera's render texture, or the window at `screen`; false when
// the texture cannot be had. `w` and `h` get the target's size.
bool GLDevice::BindCameraTarget(const CameraPlan& cp, glm::ivec2 screen, int& w, int& h) {
    w = cp.width;
    h = cp.height;
    if (cp.target) {
        if (!EnsureTarget(*cp.target)) return false;
        gl.BindFramebuffer(GL_FRAMEBUFFER, cp.target->gpu.object2);
        gl.Viewport(0, 0, w, h);
    } else {
        // A camera without a texture covers the whole window, so the plan's size is replaced by
        // the real one.
        BindWindow(screen);
        w = screen.x;
        h = screen.y;
    }
    return true;
}

void GLDevice::BindWindow(glm::ivec2 screen) {
    // While counting, "the window" is an offscreen target of the same size, created on first use.
    // ShowOverdraw later turns it into a picture.
    if (countOverdraw_) {
        if (!countTarget_) countTarget_ = RenderTexture::Create(screen.x, screen.y, 24, "OverdrawCounts");
        else if (countTarget_->width() != screen.x || countTarget_->height() != screen.y)
            countTarget_->Resize(screen.x, screen.y);
        if (EnsureTarget(*countTarget_)) {
            gl.BindFramebuffer(GL_FRAMEBUFFER, countTarget_->gpu.object2);
            // Tells ShowOverdraw that there are new counts to show.
            countedSinceShown_ = true;
        }
    } else {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    gl.Viewport(0, 0, screen.x, screen.y);
}

Shader& GLDevice::DerivedShader(const Shader& s, Derived kind) {
    // Variants are cached by source shader address and kind. Comparing the vertex source as well
    // catches a shader that was edited, or another one at the same address.
    for (DerivedProgram& d : derived_)
        if (d.source == &s && d.kind == kind && d.vertexSource == s.vertexSource) return *d.shader;
    // Removes the stale entry first, so each shader and kind has one variant at most.
    std::erase_if(derived_, [&s, kind](const DerivedProgram& d) { return d.source == &s && d.kind == kind; });
    auto v = std::make_unique<Shader>();
    v->renderQueue = s.renderQueue;
    v->defaults = s.defaults;  // vertex-stage values such as "_ShaderBend"
    v->gpu.kind = GpuHandle::Kind::Program;
    if (kind == Derived::Counting) {
        v->name = s.name + "(counting)";
        // The original vertex stage is kept, so the counted geometry lands on the same pixels as
        // the real draw.
        v->vertexSource = s.vertexSource;
        v->fragmentSource = ShaderLibrary::CountingFragment();
    } else {
        // The line directive restarts numbering, so compile messages count from the shader's own
        // source and not from the added define.
        static const std::string kDefine = "#define UP_NO_MAIN_TEX\n#line 1\n";
        v->name = s.name + "(untextured)";
        v->vertexSource = kDefine + s.vertexSource;
        v->fragmentSource = kDefine + s.fragmentSource;
    }
    // The shader sits behind a unique_ptr, so references handed out earlier survive when the list
    // grows.
    derived_.push_back({&s, kind, s.vertexSource, std::move(v)});
    return *derived_.back().shader;
}

// The program a batch draws with: the counting one while counting, the
// untextured one when the material leaves a texture-optional shader's
// "_MainTex" plain white, else its own.
Shader& GLDevice::ProgramFor(const DrawBatch& b, bool counted) { return ProgramFor(*b.shader, *b.material, counted); }

Shader& GLDevice::ProgramFor(const Shader& shader, const Material& material, bool counted) {
    // Building a program writes the handle and uniform list into the shader, although batches hold
    // it as const.
    Shader& own = const_cast<Shader&>(shader);
    if (counted) return DerivedShader(own, Derived::Counting);
    if (!own.untexturedVariant) return own;
    std::shared_ptr<Texture> keep;
    Texture* t = MaterialTexture(material, own, Material::kMainTex(), keep);
    // A missing texture is treated as white, the same as the shared white one.
    return !t || t == Texture::White().get() ? DerivedShader(own, Derived::Untextured) : own;
}

void GLDevice::Prepare(const Material& material) {
    if (material.shader()) EnsureProgram(ProgramFor(*material.shader(), material, false));
}

// Builds programs ahead of drawing. The variant has to be chosen with the same counting condition
// as in Execute, or the first draw would still compile.
void GLDevice::Prepare(const FramePlan& plan) {
    for (const CameraPlan& cp : plan.cameras)
        for (const DrawBatch& b : cp.batches)
            if (b.shader) EnsureProgram(ProgramFor(b, countOverdraw_ && !cp.target));
}

// The sky's full-screen triangle, scissored to the rows of `band` where it
// differs from the camera's clear colour; a target of another height than
// the band was made for gets the whole triangle.
void GLDevice::DrawSky(const SkyBand& band, glm::ivec2 target) {
    // For a 720-row target, rows 300 to 720 give a scissor box 420 rows high starting at row 300;
    // a band of 0 to 720 needs no scissor.
    const bool banded = band.rows == target.y && (band.firstRow > 0 || band.endRow < target.y);
    if (banded && band.empty()) return;
    if (banded) {
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(0, band.firstRow, target.x, band.endRow - band.firstRow);
    }
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.Disable(GL_SCISSOR_TEST);
}

// One batch: the sky's full-screen triangle, instanced mesh draws, or a run
// of line and particle geometry, into a target `target` pixels large. False
// when its shader does not build.
bool GLDevice::Draw(const DrawBatch& b, bool counted, glm::ivec2 target) {
    if (!b.shader) return false;
    Shader& shader = ProgramFor(b, counted);
    // Builds if needed, and must come before UseProgram, which binds whatever handle the shader
    // has.
    if (!EnsureProgram(shader)) return false;
    UseProgram(shader);
    // Takes the chosen variant, not the batch's shader, because uniform locations differ between
    // programs.
    ApplyMaterial(*b.material, shader);
    switch (b.kind) {
        case DrawBatch::Kind::Sky:
            // At the far plane, depth-tested, not written: fills what nothing covered.
            ApplyState(*b.material, true, counted);
            // Overrides the depth write that ApplyState has just set from the material.
            gl.DepthMask(GL_FALSE);
            if (!counted) gl.Disable(GL_BLEND);
            gl.BindVertexArray(dynVao_);
            DrawSky(b.band, target);
            break;
        case DrawBatch::Kind::Mesh: {
            Mesh& mesh = *b.mesh;
            EnsureMesh(mesh);
            ApplyState(*b.material, false, counted);
            gl.BindVertexArray(mesh.gpu.object3);
            SetInstancePointers(size_t(b.first) * sizeof(InstanceData));
            // With submeshes of 36 and 12 indices, submesh 1 starts at index 36, which is byte
            // 144.
            uint32_t first = 0;
            for (int s = 0; s < b.submesh; ++s) first += uint32_t(mesh.triangles(s).size());
            GLsizei count = GLsizei(mesh.triangles(b.submesh).size());
            gl.DrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(size_t(first) * sizeof(uint32_t)), GLsizei(b.count));
            break;
        }
        case DrawBatch::Kind::Dynamic:
            ApplyState(*b.material, b.forceNoCull, counted);
            // Attributes 4-9 are not enabled in this vertex array, so the shader reads the
            // constant values set below for every vertex.
            gl.BindVertexArray(dynVao_);
            // Constant instance stream: identity transform, white, no emission.
            gl.VertexAttrib4f(4, 1, 0, 0, 0);
            gl.VertexAttrib4f(5, 0, 1, 0, 0);
            gl.VertexAttrib4f(6, 0, 0, 1, 0);
            gl.VertexAttrib4f(7, 0, 0, 0, 1);
            gl.VertexAttrib4f(8, 1, 1, 1, 1);
            gl.VertexAttrib4f(9, 0, 0, 0, 0);
            // Here `count` is a number of indices, while for a mesh batch it is the number of
            // instances.
            gl.DrawElements(GL_TRIANGLES, GLsizei(b.count), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(size_t(b.first) * sizeof(uint32_t)));
            break;
    }
    return true;
}

void GLDevice::Execute(const FramePlan& plan, glm::ivec2 screen, RenderStats& stats, const UIDrawList* opaqueFirst) {
    if (opaqueFirst && !drawsOpaqueFirst()) opaqueFirst = nullptr;
    CollectGarbage();
    // Materials may have been edited since the last frame, so nothing applied earlier is relied
    // on.
    currentMaterial_ = nullptr;
    gl.BindVertexArray(0);
    UploadStreams(plan);
    // Scissor and colour mask also limit clears, so both are reset before the first one.
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    bool screenCleared = false;
    for (const CameraPlan& cp : plan.cameras) {
        currentMaterial_ = nullptr;
        int w = 0, h = 0;
        // A camera whose texture cannot be had is skipped whole, and its batches do not reach the
        // statistics.
        if (!BindCameraTarget(cp, screen, w, h)) continue;
        const bool counted = countOverdraw_ && !cp.target;
        // Comes after the bind, which settles the target size that goes into the block.
        UploadGlobals(ubo_, plan, cp, w, h);
        const bool depthCleared = ClearCamera(cp, screenCleared, counted);
        if (opaqueFirst) {
            // The interface's opaque rects in front, the scene behind them.
            if (!cp.target && depthCleared) DrawOpaqueRects(*opaqueFirst, screen, stats);
            // Window scenes get depths from kSceneNearDepth to 1, keeping the nearer part for the
            // interface's rects; render textures use the full range.
            gl.DepthRangef(cp.target ? 0.0f : kSceneNearDepth, 1.0f);
        }
        gl.Enable(GL_DEPTH_TEST);
        for (const DrawBatch& b : cp.batches) {
            if (!Draw(b, counted, {w, h})) continue;
            stats.drawCalls++;
            stats.triangles += b.triangles;
        }
    }
    // Depth range is lasting GL state, so it goes back to the default for later passes.
    if (opaqueFirst) gl.DepthRangef(0.0f, 1.0f);
    if (!screenCleared) {
        // No camera draws to the window: show black rather than stale pixels.
        BindWindow(screen);
        gl.ClearColor(0, 0, 0, countOverdraw_ ? 0 : 1);
        gl.DepthMask(GL_TRUE);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, screen.x, screen.y);
    CheckErrors("scene");
}

bool GLDevice::ShowOverdraw(glm::ivec2 screen, double& averagePerPixel) {
    if (!countedSinceShown_ || !countTarget_) return false;
    // Cleared before the read, so a failure is not retried until another frame has been counted.
    countedSinceShown_ = false;
    std::vector<uint8_t> counts;
    if (!ReadTarget(*countTarget_, counts)) return false;
    uint64_t sum = 0;
    // Steps through the RGBA pixels and adds up the red byte, which carries the count.
    for (size_t i = 0; i < counts.size(); i += 4) sum += counts[i];
    // Four pixels with counts 1, 1, 2 and 4 average 2.0.
    averagePerPixel = counts.empty() ? 0.0 : double(sum) / double(counts.size() / 4);
    if (!EnsureProgram(heatShader_)) return false;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, screen.x, screen.y);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    UseProgram(heatShader_);
    BindTexture(0, countTarget_.get());
    gl.BindVertexArray(dynVao_);
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.BindVertexArray(0);
    // The counts now occupy texture unit 0, so the remembered material no longer matches what is
    // bound.
    currentMaterial_ = nullptr;
    CheckErrors("overdraw view");
    return true;
}

bool GLDevice::ReadScreen(glm::ivec2 screen, std::vector<uint8_t>& rgba) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Finish();
    rgba.assign(size_t(screen.x) * size_t(screen.y) * 4, 0);
    gl.ReadPixels(0, 0, screen.x, screen.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL returns the bottom row first, while callers get the top row first.
    PngImage::FlipRows(screen.x, screen.y, rgba.data());
    CheckErrors("read pixels");
    return true;
}

bool GLDevice::ReadTarget(RenderTexture& rt, std::vector<uint8_t>& rgba) {
    if (!EnsureTarget(rt)) return false;
    gl.BindFramebuffer(GL_FRAMEBUFFER, rt.gpu.object2);
    gl.Finish();
    rgba.assign(size_t(rt.width()) * size_t(rt.height()) * 4, 0);
    gl.ReadPixels(0, 0, rt.width(), rt.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Leaves the window bound, whatever was bound before.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    PngImage::FlipRows(rt.width(), rt.height(), rgba.data());
    return true;
}

}  // namespace up
