// The GPU copy of a CPU-side asset (mesh, texture, shader program). Assets
// only hold these numbers; the renderer creates, refreshes and frees the GL
// objects, so assets can be made and destroyed without a GL context
// (headless runs, tests).
#pragma once

#include <cstdint>
#include <vector>

namespace up {

struct GpuHandle {
    enum class Kind { Mesh, Texture, RenderTexture, Program };
    Kind kind = Kind::Mesh;
    uint32_t object = 0;           // buffer / texture / program name, 0 = not uploaded
    uint32_t object2 = 0;          // index buffer / framebuffer, 0 = none
    uint32_t object3 = 0;          // vertex array / depth buffer, 0 = none
    uint64_t uploadedVersion = 0;  // asset version the GL objects hold
    uint32_t context = 0;          // renderer context the names belong to; 0 = none
    int width = 0, height = 0;     // texture: size of the GL image (level 0), 0 = none yet

    // True when the names belong to the live context `ctx`.
    bool ValidIn(uint32_t ctx) const { return context != 0 && context == ctx; }
    // Hands the GL names to the renderer for deletion at its next frame (only
    // when they belong to the live context) and forgets them.
    void Release();

    // The renderer's side: names waiting for deletion, and the live context.
    static std::vector<GpuHandle>& Garbage();
    static uint32_t& LiveContext();
};

}  // namespace up
