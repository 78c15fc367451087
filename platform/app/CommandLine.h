// The program's command line. Every flag is documented in Usage().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace up {

struct CommandLine {
    bool headless = false;        // no window, no audio device, fixed frame time 1/60 s
    bool autoplay = false;        // a built-in player drives the pointer
    long long frames = -1;        // stop after N frames (-1 = no limit)
    int levels = -1;              // stop after N completed levels (-1 = no limit)
    uint64_t seed = 0;            // seeds all randomness
    bool seedGiven = false;
    std::string savePath;         // empty = the user's data folder
    std::string contentDir;       // empty = the source or installed content/
    std::string screenshotPath;   // write a PNG of frame `atFrame`
    long long atFrame = -1;
    bool report = false;          // one JSON line per completed level on stdout
    std::string ads = "always";   // test-ad fill: always | never | flaky
    bool gles = false;            // GLES 3.0 context (the phone path)
    std::string vehicle;          // start on this vehicle without touching the save
    int safeTop = 0, safeBottom = 0;  // safe-area insets in pixels, for testing
    int width = 540, height = 960;    // window size
    std::string recordPath;       // write what drives the run to this file
    std::string replayPath;       // run a recording again (into a scratch save)
    std::vector<std::string> flags;  // the flags as given, without --record / --replay and their files
    bool uncapped = false;        // a window without vsync is not paced to the target frame rate (benchmarks)
    bool watch = false;           // reload the content folder when one of its files changes
    bool overdraw = false;        // start with the overdraw view on (F4 toggles it)
    bool timeline = false;        // print when start-up steps end and scenes first show, on stdout
    bool help = false;

    // Parses argv; false with a one-line `error` on a bad flag or value.
    static bool Parse(int argc, const char* const* argv, CommandLine& out, std::string& error);
    static std::string Usage();
};

}  // namespace up
