// GLDevice's interface draws: the lists of UIBatcher ranges, and the opaque
// rects of a list drawn before the scene.
#include <algorithm>

#include "platform/render/GLApi.h"
#include "platform/render/GLDevice.h"
#include "platform/render/Texture.h"

namespace up {

bool GLDevice::drawsOpaqueFirst() const { return gl.DepthRangef != nullptr; }

bool GLDevice::UseInterfaceProgram(Shader& program, glm::ivec2 screen, bool layered, float layerOffset) {
    if (!EnsureProgram(program)) return false;
    UseProgram(program);
    // u_Screen: the window's size, the offset added to each vertex's layer,
    // and the depth of layer 0 (0: no depth, all at the middle).
    const float sz[4] = {float(screen.x), float(screen.y), layerOffset, layered ? kSceneNearDepth : 0.0f};
    gl.Uniform4fv(&program == &uiShader_ ? uiScreenLoc_ : gl.GetUniformLocation(program.gpu.object, "u_Screen"), 1, sz);
    return true;
}

void GLDevice::DrawOpaqueRects(const UIDrawList& list, glm::ivec2 screen, RenderStats& stats) {
    if (list.opaque.empty()) return;
    UIBatcher::VisibleOpaque(list.opaque, opaqueRects_);
    std::vector<UIVertex>& v = opaqueVertices_;
    v.clear();
    for (const UIOpaqueRect& r : opaqueRects_) {
        const UIVertex a{{r.x0, r.y0}, kUIPlainUV, r.color, r.layer}, b{{r.x1, r.y0}, kUIPlainUV, r.color, r.layer},
            c{{r.x1, r.y1}, kUIPlainUV, r.color, r.layer}, d{{r.x0, r.y1}, kUIPlainUV, r.color, r.layer};
        v.insert(v.end(), {a, b, c, a, c, d});
    }
    BindWindow(screen);
    gl.BindVertexArray(uiVao_);
    UploadStream(uiVbo_, GL_ARRAY_BUFFER, v.data(), v.size() * sizeof(UIVertex), uiVboCap_);
    Shader& program = countOverdraw_ ? DerivedShader(uiShader_, Derived::Counting)
                                     : DerivedShader(uiShader_, Derived::Untextured);
    if (UseInterfaceProgram(program, screen, true, 0.0f)) {
        gl.DepthRangef(0.0f, 1.0f);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_CULL_FACE);
        if (countOverdraw_) {
            gl.Enable(GL_BLEND);
            gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
        } else {
            gl.Disable(GL_BLEND);
        }
        gl.DrawArrays(GL_TRIANGLES, 0, GLsizei(v.size()));
        stats.drawCalls++;
        stats.uiDrawCalls++;
        stats.triangles += int(v.size() / 3);
        for (const UIOpaqueRect& r : opaqueRects_) stats.uiPixels += double(r.x1 - r.x0) * double(r.y1 - r.y0);
    }
    gl.BindVertexArray(0);
    currentMaterial_ = nullptr;
    CheckErrors("interface opaque rects");
}

void GLDevice::DrawUI(const UIDrawList& list, const std::vector<uint32_t>& indices,
                      const std::vector<UIDrawRange>& ranges, glm::ivec2 screen, RenderStats& stats, bool overOpaque) {
    if (ranges.empty() || list.vertices.empty()) return;
    BindWindow(screen);
    gl.BindVertexArray(uiVao_);
    UploadStream(uiVbo_, GL_ARRAY_BUFFER, list.vertices.data(), list.vertices.size() * sizeof(UIVertex), uiVboCap_);
    UploadStream(uiIbo_, GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(uint32_t), uiIboCap_);
    // The counting program while counting; else plain ranges draw with the
    // untextured variant, the rest with the textured program.
    Shader& textured = countOverdraw_ ? DerivedShader(uiShader_, Derived::Counting) : uiShader_;
    Shader& plain = countOverdraw_ ? textured : DerivedShader(uiShader_, Derived::Untextured);
    const Shader* bound = nullptr;
    // Over the opaque rects, a vertex of layer L lies half a layer behind
    // their layer L: what a rect of its own or a later layer paints hides it.
    const float layerOffset = overOpaque ? -0.5f : 0.0f;
    auto use = [&](Shader& program) {
        if (bound == &program) return true;
        if (!UseInterfaceProgram(program, screen, overOpaque, layerOffset)) return false;
        bound = &program;
        return true;
    };
    if (overOpaque) gl.Enable(GL_DEPTH_TEST);
    else gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    if (countOverdraw_) gl.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE);
    else gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UIDrawRange& r : ranges) {
        if (r.hasScissor) {
            gl.Enable(GL_SCISSOR_TEST);
            gl.Scissor(r.scissor.x, r.scissor.y, std::max(0, r.scissor.width), std::max(0, r.scissor.height));
        } else {
            gl.Disable(GL_SCISSOR_TEST);
        }
        if (!use(r.plain ? plain : textured)) continue;
        if (!r.plain) BindTexture(0, r.texture);
        gl.BindVertexArray(uiVao_);
        gl.DrawElements(GL_TRIANGLES, GLsizei(r.count), GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(size_t(r.first) * sizeof(uint32_t)));
        stats.drawCalls++;
        stats.uiDrawCalls++;
        stats.triangles += int(r.count / 3);
    }
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_DEPTH_TEST);
    gl.BindVertexArray(0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    currentMaterial_ = nullptr;
    CheckErrors("interface");
}

}  // namespace up
