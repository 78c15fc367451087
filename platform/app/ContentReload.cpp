/*
 * Merges the reload requests from F5 and from the file watcher into one pending flag, and tells
 * the player how the reload went. Due is asked once a frame, and the caller then reports the
 * outcome through one of the Show functions. These share a single notice and expiry time, which
 * UpdateNotice checks each frame.
 */
#include "platform/app/ContentReload.h"

#include "platform/core/Log.h"
#include "platform/ui/UISystem.h"

namespace up {

void ContentReload::Watch(const std::vector<std::string>& folders) {
    watcher_ = std::make_unique<ContentWatcher>();
    watcher_->Watch(folders);
    Log::Info("watching " + std::to_string(watcher_->fileCount()) + " content files for changes");
}

// Both branches take a new fingerprint, so edits this load already covers do not set off a second
// reload.
void ContentReload::Loaded(const std::vector<std::string>& folders) {
    if (!watcher_) return;
    if (folders != watcher_->folders()) watcher_->Watch(folders);
    else watcher_->MarkSeen();
}

bool ContentReload::Due(bool asked, bool hold) {
    // The watcher reports a settled change once, so it is polled even while held and the answer is
    // kept in pending_.
    if (watcher_ && watcher_->Poll(std::chrono::duration<double>(Clock::now() - start_).count())) asked = true;
    pending_ = pending_ || asked;
    if (!pending_ || hold) return false;
    pending_ = false;
    return true;
}

void ContentReload::UpdateNotice() {
    // The flag makes the clearing happen once per notice, not on every later frame.
    if (noticeShown_ && Clock::now() >= noticeUntil_) {
        UISystem::SetNotice({});
        noticeShown_ = false;
    }
}

void ContentReload::ShowDone(double ms) {
    Log::Info("content reloaded in " + std::to_string(int(ms + 0.5)) + " ms");
    Show("Content reloaded", "", false, kDoneSeconds);
}

void ContentReload::ShowBroken(const std::string& line) {
    // The same line as a start on this content would refuse it with.
    Log::Error("broken content: " + line + " (not reloaded; the game goes on as it was)");
    Show("Content not reloaded", line, true, kErrorSeconds);
}

void ContentReload::ShowRefused(const std::string& why) {
    Log::Warn(why);
    Show("Content not reloaded", why, true, kErrorSeconds);
}

void ContentReload::Show(const std::string& title, const std::string& text, bool error, double seconds) {
    UISystem::SetNotice({title, text, error});
    noticeShown_ = true;
    noticeUntil_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace up
