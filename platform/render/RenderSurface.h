// What the renderer needs from a window with a current GL context. The app's
// Window implements it; tests may implement it over a bare SDL window.
#pragma once

#include <glm/vec2.hpp>

namespace up {

class RenderSurface {
public:
    using ProcLoader = void* (*)(const char*);

    virtual ~RenderSurface() = default;
    // Size of the default framebuffer in pixels (high-DPI aware).
    virtual glm::ivec2 drawableSize() const = 0;
    // True for a GLES 3.0 context, false for GL 3.3 core.
    virtual bool isGLES() const = 0;
    // Resolves GL entry points of the current context.
    virtual ProcLoader procLoader() const = 0;
};

}  // namespace up
