// A hidden SDL window with a GL context for render tests (offscreen under
// SDL_VIDEODRIVER=offscreen). Tests skip when no context can be made.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/core/Host.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/Renderer.h"

namespace up::test {

class GLTestContext : public RenderSurface {
public:
    // Opens a width x height drawable and starts the renderer on it.
    bool Open(int width, int height, bool gles = false) {
        gles_ = gles;
        if (std::string why; !HostHasDevices(why)) return Fail(why);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(SDL_GetError());
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ = SDL_CreateWindow("render test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) return Fail(SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) return Fail(SDL_GetError());
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_GetDrawableSize(window_, &size_.x, &size_.y);
        std::string err;
        if (!Renderer::Init(*this, err)) return Fail(err);
        return true;
    }
    ~GLTestContext() override { Close(); }
    // Stops the renderer and ends the context; Open may be called again.
    void Close() {
        Renderer::Shutdown();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (window_ || context_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        context_ = nullptr;
        window_ = nullptr;
    }

    glm::ivec2 drawableSize() const override { return size_; }
    bool isGLES() const override { return gles_; }
    ProcLoader procLoader() const override { return &SDL_GL_GetProcAddress; }
    const std::string& error() const { return error_; }

private:
    bool Fail(const std::string& why) {
        error_ = why;
        return false;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    glm::ivec2 size_{0, 0};
    bool gles_ = false;
    std::string error_;
};

// RGBA of pixel (x, y), y from the top of the image.
struct Pixel {
    int r, g, b, a;
};
inline Pixel At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace up::test
