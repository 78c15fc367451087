// The game window: an SDL2 window with a GL 3.3 core (or, with `gles`, a
// GLES 3.0) context, vsync on, high-DPI aware, portrait 540 x 960 by default.
// Works in a desktop session, under xvfb-run and with SDL_VIDEODRIVER=offscreen
// (EGL, no display). Feeds Pointer and Screen from its events; F11 toggles
// full screen, F3 the renderer's draw-call figure, F4 its overdraw view, F5
// asks for a content reload.
// Frame use:  events = window.PollEvents();  ... render ...;  window.Swap();
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderSurface.h"

namespace up {

struct WindowOptions {
    std::string title = "Upshift";
    int width = 540;          // 540, window points (pixels unless high-DPI)
    int height = 960;         // 960, portrait
    bool gles = false;        // false = GL 3.3 core; true = GLES 3.0
    bool fullscreen = false;  // false, desktop full screen when true
    bool vsync = true;        // true, swap waits for the display
    bool resizable = true;    // true
    bool hidden = false;      // false; true for tools that only read pixels
};

// What happened since the last poll.
struct WindowEvents {
    bool quit = false;             // close button, SIGINT, app terminating
    bool resized = false;          // drawable size changed (see width, height)
    int width = 0, height = 0;     // drawable pixels after this poll
    std::optional<bool> pause;     // true: minimised / sent to background; false: back
    std::optional<bool> focus;     // keyboard focus gained (true) or lost (false)
    bool back = false;             // Escape or the Android back button
    bool reload = false;           // F5: reload the content folder
};

class Window : public RenderSurface {
public:
    Window() = default;
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; false with a one-line
    // `error` (no video device, no suitable GL context).
    bool Create(const WindowOptions& options, std::string& error);
    // The first part of Create: SDL's video and events, started (once) ahead
    // of it so that another device may start on its own thread while the
    // window and its GL context are made. False with a one-line `error`.
    bool StartVideo(std::string& error);
    void Destroy();
    bool isOpen() const { return window_ != nullptr; }

    // Handles pending events: queues pointer input (apply with Pointer::Update),
    // keeps Screen and the renderer's screen size current.
    WindowEvents PollEvents();
    // Ends the renderer's frame (F3 figure), writes a requested screenshot, shows the frame.
    void Swap();

    // Writes what has been drawn this frame (before Swap) as a PNG.
    bool SaveScreenshotPNG(const std::string& path, std::string& error);
    // The same image as pixels, rows from the top down, RGBA8.
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba);
    // Writes a PNG of the current frame at the next Swap (any time during the frame).
    void RequestScreenshot(const std::string& path) { pendingScreenshot_ = path; }

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    // True when a swap waits for the display (the loop need not pace itself).
    bool vsync() const { return vsync_; }

    // RenderSurface
    glm::ivec2 drawableSize() const override;
    bool isGLES() const override { return gles_; }
    ProcLoader procLoader() const override;

    // Called as soon as the system says the app goes to the background (save
    // now: the process may be killed before the next poll). On phones it runs
    // on the system's thread, not the main loop.
    std::function<void()> onWillEnterBackground;
    // Entry of SDL's event watch for that notice (any thread).
    void HandleWillEnterBackground();

private:
    void UpdateSizes();
    glm::vec2 ToPixels(float x, float y) const;  // window points -> pixels, origin bottom-left

    void StopVideo();

    void* window_ = nullptr;   // SDL_Window*
    bool videoStarted_ = false;  // SDL's video and events are ours to quit
    void* context_ = nullptr;  // SDL_GLContext
    bool gles_ = false;
    bool fullscreen_ = false;
    bool vsync_ = false;
    bool paused_ = false;
    std::atomic<bool> backgroundSeen_{false};  // set by the event watch, read by PollEvents
    long long finger_ = -1;        // SDL finger id steering the pointer, -1 = none
    glm::ivec2 drawable_{0, 0};
    std::string pendingScreenshot_;
};

}  // namespace up
