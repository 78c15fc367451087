/*
 * Turns the program's arguments into the fields of a CommandLine, or into a one-line error for the
 * user. Parse walks the arguments once from left to right, and each option that takes a value
 * pulls in the argument after it. Numbers go through one strict helper, and range checks sit
 * beside the option they belong to. Rules that involve two options wait until the walk is over, so
 * the order in which they were typed does not matter. The help text is a separate literal, so a
 * new option has to be added both there and in Parse.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <string_view>

namespace up {

namespace {
// Succeeds only if the whole text is one number that fits T. from_chars skips no leading spaces
// and takes no plus sign, and it reports empty or overflowing text through ec. The end pointer
// test refuses trailing characters: "12x" stops at the x. In that case `out` has already become
// 12, so callers must not use it after false.
template <class T>
bool Number(std::string_view text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

// The defaults quoted here, such as 540x960, are plain text and do not follow the fields they
// describe.
std::string CommandLine::Usage() {
    return "usage: upshift [options]\n"
           "  --headless              no window, no audio device, fixed frame time of 1/60 s\n"
           "  --autoplay              a built-in player drives the pointer like a person\n"
           "  --frames N              stop after N frames\n"
           "  --levels N              stop after N completed levels\n"
           "  --seed S                seed all randomness; the same seed and flags give the same run\n"
           "  --save PATH             saved-state database (default: $XDG_DATA_HOME/upshift/save.db)\n"
           "  --content DIR           content folder (default: the game's content/)\n"
           "  --screenshot PATH       write a PNG of the frame given by --at-frame\n"
           "  --at-frame N            frame of the screenshot (default 1)\n"
           "  --report                one JSON line per completed level on standard output\n"
           "  --ads always|never|flaky  fill of the test-ad provider\n"
           "  --gles                  render through a GLES 3.0 context\n"
           "  --vehicle NAME          start on vehicle NAME without touching the save\n"
           "  --safe-area TOP,BOTTOM  safe-area insets in pixels (for testing phone layouts)\n"
           "  --size WxH              window size in pixels (default 540x960)\n"
           "  --record FILE           write what drives the run (flags, seed, save, input, outside answers)\n"
           "  --replay FILE           run a recording again; --save PATH names its scratch save\n"
           "  --uncapped              no pacing to 60 frames a second where the window has no vsync\n"
           "  --overdraw              show shaded fragments per pixel as heat colours (F4 toggles)\n"
           "  --timeline              print when each start-up step ends and when each scene is built,\n"
           "                          its first frame drawn and presented, as steady-clock seconds\n"
           "                          (CLOCK_MONOTONIC)\n"
           "  --watch                 reload the content folder when one of its files changes (F5 by hand)\n"
           "  --help                  this text\n";
}

// Starts at 1 because argv[0] is the program's name. On false, `error` is set and `o` keeps
// whatever was parsed before the failure, so it should be dropped. A repeated option overwrites
// its earlier value, while `flags` keeps both occurrences. --help does not end the walk, so a bad
// option after it still fails.
bool CommandLine::Parse(int argc, const char* const* argv, CommandLine& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves `i` on to the value, so the loop does not read it again as an option. The next
        // argument is taken whatever it looks like: "--save --headless" makes "--headless" the
        // path.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        // Remembers where the option stands before value() moves `i`, for the copy into `flags`
        // below.
        int first = i;
        if (a == "--headless") o.headless = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--report") o.report = true;
        else if (a == "--gles") o.gles = true;
        else if (a == "--uncapped") o.uncapped = true;
        else if (a == "--overdraw") o.overdraw = true;
        else if (a == "--watch") o.watch = true;
        else if (a == "--timeline") o.timeline = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero is accepted here, whereas --levels starts at 1.
            if (!Number(v, o.frames) || o.frames < 0) { error = "--frames needs a whole number >= 0, got '" + std::string(v) + "'"; return false; }
        } else if (a == "--levels") {
            if (!value(v)) return false;
            if (!Number(v, o.levels) || o.levels < 1) { error = "--levels needs a whole number >= 1, got '" + std::string(v) + "'"; return false; }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!Number(v, o.seed)) { error = "--seed needs a whole number >= 0, got '" + std::string(v) + "'"; return false; }
            // Zero is a valid seed too, so the number alone could not tell whether one was given.
            o.seedGiven = true;
        } else if (a == "--at-frame") {
            if (!value(v)) return false;
            if (!Number(v, o.atFrame) || o.atFrame < 0) { error = "--at-frame needs a whole number >= 0, got '" + std::string(v) + "'"; return false; }
        } else if (a == "--save") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--save needs a file path"; return false; }
            o.savePath = v;
        } else if (a == "--content") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--content needs a folder"; return false; }
            o.contentDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            // An empty path stands for "no screenshot" in the checks after the loop, so it cannot
            // be accepted as a value. The same holds for --record and --replay.
            if (v.empty()) { error = "--screenshot needs a file path"; return false; }
            o.screenshotPath = v;
        } else if (a == "--vehicle") {
            if (!value(v)) return false;
            if (v.empty()) { error = "--vehicle needs a vehicle name"; return false; }
            o.vehicle = v;
        } else if (a == "--record" || a == "--replay") {
            if (!value(v)) return false;
            if (v.empty()) { error = std::string(a) + " needs a file path"; return false; }
            (a == "--record" ? o.recordPath : o.replayPath) = v;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (v != "always" && v != "never" && v != "flaky") { error = "--ads must be always, never or flaky, got '" + std::string(v) + "'"; return false; }
            o.ads = v;
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            size_t comma = v.find(',');
            // The npos test must come first. For "40" without a comma, substr(0, npos) is the
            // whole text and npos + 1 wraps to 0, so both halves would read as 40. "40,0" splits
            // at index 2 into 40 and 0; "1,2,3" fails because the second half is "2,3".
            if (comma == std::string_view::npos || !Number(v.substr(0, comma), o.safeTop) ||
                !Number(v.substr(comma + 1), o.safeBottom) || o.safeTop < 0 || o.safeBottom < 0) {
                error = "--safe-area needs TOP,BOTTOM in pixels, got '" + std::string(v) + "'";
                return false;
            }
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            // Splits at the first lower-case x, so "540x960" gives 540 and 960 while "540X960" is
            // refused. Both limits are inclusive.
            if (x == std::string_view::npos || !Number(v.substr(0, x), o.width) || !Number(v.substr(x + 1), o.height) ||
                o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
                error = "--size needs WxH in pixels (64..8192), got '" + std::string(v) + "'";
                return false;
            }
        } else {
            error = "unknown option '" + std::string(a) + "' (see --help)";
            return false;
        }
        // Copies the option and its value, if it took one, as typed. "--seed 7 --record r" leaves
        // "--seed" and "7" in `flags`; the recording options and their paths stay out.
        if (a != "--record" && a != "--replay")
            for (int k = first; k <= i; ++k) o.flags.emplace_back(argv[k]);
    }
    if (!o.screenshotPath.empty() && o.headless) {
        // Nothing is drawn without a window; the offscreen video driver draws without a screen.
        error = "--screenshot needs a window, not --headless (use SDL_VIDEODRIVER=offscreen)";
        return false;
    }
    if (!o.recordPath.empty() && !o.replayPath.empty()) {
        error = "--record and --replay cannot go together";
        return false;
    }
    if (o.watch && (!o.recordPath.empty() || !o.replayPath.empty())) {
        // A recording replays on the content it was made with; a reload would leave it.
        error = "--watch cannot go with --record or --replay";
        return false;
    }
    // The option itself refuses negative numbers, so a negative atFrame here means it was not
    // given. An explicit 0 is kept.
    if (!o.screenshotPath.empty() && o.atFrame < 0) o.atFrame = 1;
    if (o.atFrame >= 0 && o.screenshotPath.empty()) {
        error = "--at-frame needs --screenshot PATH";
        return false;
    }
    return true;
}

}  // namespace up
