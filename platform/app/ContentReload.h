// When the program reloads its content and what the player sees of it: F5
// in the window, a settled change of the content files under --watch (see
// ContentWatcher), a reload held back while an ad shows, and the notice
// after it: "Content reloaded" for a moment, or the loader's error line for
// a few seconds (and in the log) while the game goes on unchanged. The
// loading and the restart are the Engine's (Engine::ReloadContent).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/ContentWatcher.h"

namespace up {

class ContentReload {
public:
    static constexpr double kErrorSeconds = 8;  // 8, seconds a broken reload's line stays on screen
    static constexpr double kDoneSeconds = 1.5;  // 1.5, seconds "Content reloaded" stays

    // Reloads when the files of `folders` change (--watch).
    void Watch(const std::vector<std::string>& folders);
    // The folders were just loaded: their files count as seen (the watcher's
    // folders follow a changed "baseContent").
    void Loaded(const std::vector<std::string>& folders);
    bool watching() const { return watcher_ != nullptr; }

    // Once a frame: whether to reload now. `asked` is F5; `hold` keeps an
    // asked-for reload waiting (an ad shows) until a frame without it.
    bool Due(bool asked, bool hold);
    // Once a frame: hides the notice when its time is up.
    void UpdateNotice();

    // What a reload did: logged and shown.
    void ShowDone(double ms);
    void ShowBroken(const std::string& line);
    void ShowRefused(const std::string& why);

private:
    using Clock = std::chrono::steady_clock;
    void Show(const std::string& title, const std::string& text, bool error, double seconds);

    std::unique_ptr<ContentWatcher> watcher_;
    bool pending_ = false;
    bool noticeShown_ = false;
    Clock::time_point noticeUntil_{};
    Clock::time_point start_ = Clock::now();
};

}  // namespace up
