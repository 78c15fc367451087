// Notices that files of the content folders changed (--watch): every
// `pollSeconds` it reads the size and modification time of every file under
// the folders, and reports a change once the files have stayed as they are
// for `settleSeconds`, so an editor that writes a file twice (or a save of
// several files) gives one reload. Nested folders with a settings.json of
// their own are other content folders and are not read. Only stat calls: no
// file is opened.
// Use, once a frame:  if (watcher.Poll(seconds)) Reload();
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace up {

class ContentWatcher {
public:
    double pollSeconds = 0.25;   // 0.25, seconds between two looks at the files
    double settleSeconds = 0.2;  // 0.2, seconds the files must stay unchanged before a change counts

    // Starts watching `folders` (missing ones are skipped); their files as they
    // are now count as seen.
    void Watch(std::vector<std::string> folders);
    // The files as they are now count as seen (after a reload by hand).
    void MarkSeen();
    // True once for each settled change; `nowSeconds` is any steady clock.
    bool Poll(double nowSeconds);

    const std::vector<std::string>& folders() const { return folders_; }
    size_t fileCount() const { return files_; }  // files read by the last look

private:
    std::uint64_t Fingerprint();

    std::vector<std::string> folders_;
    std::uint64_t seen_ = 0;     // the files when last reported or marked seen
    std::uint64_t pending_ = 0;  // a differing state waiting to settle
    bool hasPending_ = false;
    double pendingSince_ = 0;
    double lastPoll_ = -1e300;
    size_t files_ = 0;
};

}  // namespace up
