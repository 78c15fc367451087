// Executes frame plans and interface lists with GL: uploads meshes, textures
// and programs on first use, keeps the shared buffers, sets state per batch.
// Internal to the renderer; one instance lives between Renderer::Init and
// Renderer::Shutdown, on the thread that owns the GL context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/FramePlan.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/Shader.h"
#include "platform/render/UIBatcher.h"
#include "platform/render/UIDrawList.h"

namespace up {

class Material;
class Mesh;
class RenderTexture;
class Texture;


class GLDevice {
public:
    // Window depth where the scene begins while an interface's opaque rects
    // are drawn first: the interface's layers take the depths in front of it
    // (layer L at kSceneNearDepth * (1 - L / kUIOpaqueLayers)).
    static constexpr float kSceneNearDepth = 0.125f;

    bool Init(RenderSurface::ProcLoader loader, bool gles, std::string& error);
    void Shutdown(bool keepImages);

    // With `opaqueFirst`, its opaque rects (UIDrawList) go into the window
    // after each clear of its depth, and the window's cameras draw behind
    // them; the list must then be drawn next with `overOpaque`.
    void Execute(const FramePlan& plan, glm::ivec2 screen, RenderStats& stats, const UIDrawList* opaqueFirst = nullptr);
    // Interface geometry: `indices` into the list's vertices, drawn as `ranges`
    // (UIBatcher's). `overOpaque`: the list's opaque rects were drawn before
    // the scene (Execute), so each vertex is tested against their depth.
    void DrawUI(const UIDrawList& list, const std::vector<uint32_t>& indices, const std::vector<UIDrawRange>& ranges,
                glm::ivec2 screen, RenderStats& stats, bool overOpaque = false);
    // Whether Execute can draw an interface's opaque rects first (the driver
    // sets a depth range).
    bool drawsOpaqueFirst() const;
    bool ReadScreen(glm::ivec2 screen, std::vector<uint8_t>& rgba);
    bool ReadTarget(RenderTexture& rt, std::vector<uint8_t>& rgba);
    // Deletes GL objects of assets destroyed since the last call.
    void CollectGarbage();
    // Builds the program `material` draws with now (as Draw picks it).
    void Prepare(const Material& material);
    // ... and those of every batch of `plan`, as Execute will draw them.
    void Prepare(const FramePlan& plan);
    int programsBuilt() const { return programsBuilt_; }  // since Init, counting failed builds
    // Frees what the GL's shader compiler holds when a program was built
    // since the last call (see Renderer::ReleaseShaderCompiler); false when none was.
    bool ReleaseShaderCompiler();
    // Logs GL errors raised since the last call (once per kind).
    void CheckErrors(const char* where);

    // Overdraw counting: while on, every draw into the window (scene and
    // interface) goes to a count target instead, where each fragment that
    // passes the depth test (a shaded one) adds 1 to its pixel. Cameras that
    // draw into render textures still draw as usual.
    void SetOverdrawCounting(bool on) { countOverdraw_ = on; }
    bool overdrawCounting() const { return countOverdraw_; }
    // Ends a counted frame: the average of the counts over the window's
    // pixels, and the counts shown on the window as heat colours. False when
    // nothing was counted since the last call.
    bool ShowOverdraw(glm::ivec2 screen, double& averagePerPixel);

private:
    bool EnsureProgram(Shader& s);
    bool compilerHeld_ = false;  // a program was built since the compiler was last released
    int programsBuilt_ = 0;
    void EnsureMesh(Mesh& m);
    uint32_t EnsureTexture(Texture& t);
    void UploadWhole(Texture& t, int w, int h, bool mips);
    void AllocateImage(Texture& t, int w, int h, const void* px);
    void GrowOnGpu(Texture& t, int w, int h);
    void UploadMips(std::vector<uint8_t> levelZero, int w, int h);
    bool ReadTexture(Texture& t, std::vector<uint8_t>& px);
    void ReadBackReleased(bool keepImages);
    bool EnsureTarget(RenderTexture& rt);
    void UseProgram(Shader& s);
    void ApplyMaterial(const Material& m, const Shader& s);
    // The texture `m` draws with for sampler `property` of `s`: its own, else
    // a global one, else the shader's default; null means plain white.
    // `keep` holds a texture that only the lookup owned.
    static Texture* MaterialTexture(const Material& m, const Shader& s, int property, std::shared_ptr<Texture>& keep);
    // Blend, depth write and culling of `m`; `counted` draws add to the count target instead.
    void ApplyState(const Material& m, bool forceNoCull, bool counted);
    void BindTexture(int unit, Texture* t);
    void SetInstancePointers(size_t byteOffset);
    void UploadStream(uint32_t buffer, uint32_t target, const void* data, size_t bytes, size_t& capacity);
    void UploadStreams(const FramePlan& plan);
    bool BindCameraTarget(const CameraPlan& cp, glm::ivec2 screen, int& w, int& h);
    // Binds the window, or the count target at the window's size while counting.
    void BindWindow(glm::ivec2 screen);
    bool Draw(const DrawBatch& b, bool counted, glm::ivec2 target);
    void DrawSky(const SkyBand& band, glm::ivec2 target);
    // The opaque rects of `list`, unblended at their layers' depths (GLDeviceInterface.cpp).
    void DrawOpaqueRects(const UIDrawList& list, glm::ivec2 screen, RenderStats& stats);
    // Binds the interface's program `program` for the window at `screen`;
    // `layered`: vertices take their layer's depth, with `layerOffset` added.
    bool UseInterfaceProgram(Shader& program, glm::ivec2 screen, bool layered, float layerOffset);
    // Programs derived from a shader, built once each: Counting has the
    // counting fragment stage; Untextured both stages with UP_NO_MAIN_TEX.
    enum class Derived { Counting, Untextured };
    Shader& DerivedShader(const Shader& s, Derived kind);
    Shader& ProgramFor(const DrawBatch& b, bool counted);
    Shader& ProgramFor(const Shader& shader, const Material& material, bool counted);

    bool gles_ = false;
    uint32_t context_ = 0;
    uint32_t ubo_ = 0, instanceVbo_ = 0, dynVbo_ = 0, dynIbo_ = 0, dynVao_ = 0;
    uint32_t uiVbo_ = 0, uiIbo_ = 0, uiVao_ = 0;
    size_t instanceCap_ = 0, dynVboCap_ = 0, dynIboCap_ = 0, uiVboCap_ = 0, uiIboCap_ = 0;
    Shader uiShader_;
    std::vector<UIOpaqueRect> opaqueRects_;  // DrawOpaqueRects' rects and quads, kept for their storage
    std::vector<UIVertex> opaqueVertices_;
    int uiScreenLoc_ = -1;
    uint32_t currentProgram_ = 0;
    const Material* currentMaterial_ = nullptr;
    const Shader* currentMaterialShader_ = nullptr;

    bool countOverdraw_ = false;
    bool countedSinceShown_ = false;
    std::shared_ptr<RenderTexture> countTarget_;  // RGBA8 counts in red, with depth
    struct DerivedProgram {
        const Shader* source = nullptr;
        Derived kind = Derived::Counting;
        std::string vertexSource;  // of `source` when built: a reused address gets a new program
        std::unique_ptr<Shader> shader;
    };
    std::vector<DerivedProgram> derived_;
    Shader heatShader_;
};

}  // namespace up
