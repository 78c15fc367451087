/*
 * Opens an SDL2 window with a GL context and turns SDL's event queue into a per-poll summary for
 * the main loop. Create starts video, makes the window and context, then registers an event watch;
 * Destroy undoes these in reverse. PollEvents drains the queue, sending mouse and touch to Pointer
 * in bottom-left pixel coordinates, and then refreshes the sizes held by Screen and Renderer. Swap
 * closes the renderer's frame, writes a requested screenshot and shows the image. The background
 * notice may arrive on another thread, so it reaches PollEvents through an atomic flag.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/input/Pointer.h"
#include "platform/input/Screen.h"
#include "platform/core/Host.h"
#include "platform/render/PngImage.h"
#include "platform/render/Renderer.h"

namespace up {

namespace {
// The header keeps the window as void* so that its users need not include SDL; the cast back is
// done here.
SDL_Window* W(void* p) { return static_cast<SDL_Window*>(p); }

void* GetProc(const char* name) { return SDL_GL_GetProcAddress(name); }

// Runs as each event is queued, on the thread that queues it.
int EventWatch(void* self, SDL_Event* e) {
    if (e->type == SDL_APP_WILLENTERBACKGROUND) static_cast<Window*>(self)->HandleWillEnterBackground();
    // SDL ignores the result of a watch added with SDL_AddEventWatch, so the event still reaches
    // the queue and PollEvents.
    return 1;
}
}  // namespace

Window::~Window() { Destroy(); }

bool Window::StartVideo(std::string& error) {
    // SDL counts subsystem starts, while StopVideo gives back a single one. This guard keeps the
    // two balanced when Create follows an earlier StartVideo.
    if (videoStarted_) return true;
    if (!HostHasDevices(error)) return false;
    // Touch and mouse stay apart: touches arrive as fingers, the mouse as the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a video device: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    return true;
}

void Window::StopVideo() {
    if (!videoStarted_) return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    videoStarted_ = false;
}

bool Window::Create(const WindowOptions& o, std::string& error) {
    // Destroy also stops video, so StartVideo below starts it afresh when a window is reopened.
    if (window_) Destroy();
    if (!StartVideo(error)) return false;
    gles_ = o.gles;
    // GL attributes are global to SDL and are read when the window and context are created. They
    // are reset first so that settings from an earlier window do not carry over, and all are set
    // before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles_ ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                     o.height, flags);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        // Video is stopped on failure even if the caller had started it with StartVideo, so a
        // retry begins from a clean state.
        StopVideo();
        return false;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        error = std::string("cannot create a ") + (gles_ ? "GLES 3.0" : "GL 3.3 core") + " context: " + SDL_GetError();
        SDL_DestroyWindow(w);
        StopVideo();
        return false;
    }
    window_ = w;
    context_ = ctx;
    fullscreen_ = o.fullscreen;
    SDL_GL_MakeCurrent(w, ctx);
    // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent.
    if (o.vsync && SDL_GL_SetSwapInterval(1) != 0) Log::Info("vsync is not available; frames are not paced");
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    // Read back instead of copied from the options: vsync() then tells the loop what the driver
    // granted, and the loop paces itself when that is nothing.
    vsync_ = SDL_GL_GetSwapInterval() != 0;
    SDL_AddEventWatch(&EventWatch, this);
    UpdateSizes();
    return true;
}

void Window::Destroy() {
    if (window_) {
        // The watch goes first so that no later event calls into a window being torn down. It must
        // be removed with the same function and pointer that were added. The context is deleted
        // before its window.
        SDL_DelEventWatch(&EventWatch, this);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        SDL_DestroyWindow(W(window_));
        window_ = nullptr;
        context_ = nullptr;
    }
    StopVideo();  // also when video started and no window followed
}

void Window::HandleWillEnterBackground() {
    // May run outside the main loop's thread, so just the atomic flag is set here; paused_ is
    // plain and is left to PollEvents.
    backgroundSeen_ = true;
    if (onWillEnterBackground) onWillEnterBackground();
}

glm::ivec2 Window::drawableSize() const { return drawable_; }

RenderSurface::ProcLoader Window::procLoader() const { return &GetProc; }

void Window::UpdateSizes() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(W(window_), &dw, &dh);
    SDL_GetWindowSize(W(window_), &ww, &wh);
    drawable_ = {dw, dh};
    Screen::SetSize(dw, dh);
    // Pixels per window point: a 540-point-wide window with a 1080-pixel drawable gives 2. A zero
    // width falls back to 1 instead of dividing by zero.
    Screen::dpiScale = ww > 0 ? float(dw) / float(ww) : 1.0f;
    Renderer::SetScreenSize(dw, dh);
}

glm::vec2 Window::ToPixels(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(W(window_), &ww, &wh);
    float sx = ww > 0 ? float(drawable_.x) / float(ww) : 1.0f;
    float sy = wh > 0 ? float(drawable_.y) / float(wh) : 1.0f;
    // SDL counts y from the top, Pointer gets it from the bottom. With a 540 x 960 window and a
    // 1080 x 1920 drawable, the mouse at (100, 200) becomes (200, 1920 - 400) = (200, 1520).
    return {x * sx, float(drawable_.y) - y * sy};
}

WindowEvents Window::PollEvents() {
    WindowEvents out;
    if (!window_) return out;
    // Reports changes alone, so out.pause stays empty when the state is repeated. If the app is
    // minimised and restored within one poll, the later change wins and out.pause ends as false.
    auto setPause = [&](bool p) {
        if (p == paused_) return;
        paused_ = p;
        out.pause = p;
    };
    // Taken before the queue is read, so a return to the foreground waiting in the queue can still
    // lift the pause. The exchange reads and clears in one step, so a notice arriving meanwhile is
    // kept for the next poll.
    if (backgroundSeen_.exchange(false)) setPause(true);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: out.quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: setPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: setPause(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: out.resized = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: setPause(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: setPause(false); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.focus = true; break;
                    // The release may go to another window once focus is lost, so the press is
                    // cancelled here. With finger_ cleared, further moves of that finger are
                    // ignored until a finger goes down again.
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.focus = false;
                        Pointer::Cancel();
                        finger_ = -1;
                        break;
                    case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeat is dropped so that holding F11 toggles full screen once.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
                if (e.key.keysym.sym == SDLK_F3) Renderer::ToggleStatsOverlay();
                if (e.key.keysym.sym == SDLK_F4) Renderer::ToggleOverdrawView();
                if (e.key.keysym.sym == SDLK_F5) out.reload = true;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) out.back = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    glm::vec2 p = ToPixels(float(e.button.x), float(e.button.y));
                    Pointer::QueueDown(p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    glm::vec2 p = ToPixels(float(e.button.x), float(e.button.y));
                    Pointer::QueueUp(p.x, p.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    glm::vec2 p = ToPixels(float(e.motion.x), float(e.motion.y));
                    Pointer::QueueMove(p.x, p.y);
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Normalised 0..1 from the top-left; the first finger down steers.
                float x = e.tfinger.x * float(drawable_.x), y = (1.0f - e.tfinger.y) * float(drawable_.y);
                long long id = static_cast<long long>(e.tfinger.fingerId);
                // A second finger going down while the first is held matches neither branch and is
                // ignored. Steering is free again after the first finger lifts or focus is lost.
                if (e.type == SDL_FINGERDOWN && finger_ < 0) {
                    finger_ = id;
                    Pointer::QueueDown(x, y);
                } else if (id == finger_) {
                    if (e.type == SDL_FINGERUP) {
                        Pointer::QueueUp(x, y);
                        finger_ = -1;
                    } else {
                        Pointer::QueueMove(x, y);
                    }
                }
                break;
            }
            default: break;
        }
    }
    // Sizes are read again on each poll, so a drawable change that came without a size event also
    // sets resized.
    glm::ivec2 before = drawable_;
    UpdateSizes();
    if (drawable_ != before) out.resized = true;
    out.width = drawable_.x;
    out.height = drawable_.y;
    return out;
}

void Window::Swap() {
    if (!window_) return;
    Renderer::FinishFrame();
    // The screenshot is read before the swap because the back buffer's contents are undefined
    // afterwards. The request is cleared even when saving fails, so one request means one attempt.
    if (!pendingScreenshot_.empty()) {
        std::string error;
        if (!SaveScreenshotPNG(pendingScreenshot_, error)) Log::Error(error);
        pendingScreenshot_.clear();
    }
    SDL_GL_SwapWindow(W(window_));
}

bool Window::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (!window_) return false;
    return Renderer::ReadPixels(width, height, rgba);
}

bool Window::SaveScreenshotPNG(const std::string& path, std::string& error) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    if (!ReadPixels(w, h, px)) {
        error = path + ": no frame to save (the renderer is not running)";
        return false;
    }
    return PngImage::SavePNG(path, w, h, px.data(), error);
}

void Window::SetFullscreen(bool on) {
    if (!window_) return;
    // The flag follows SDL's answer, so after a refused switch the next F11 asks for the same mode
    // again.
    if (SDL_SetWindowFullscreen(W(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    UpdateSizes();
}

}  // namespace up
