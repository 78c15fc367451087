/*
 * Checks how CommandLine::Parse turns an argument list into fields, and the exact message it gives
 * for input it refuses. The tests go through one helper that supplies the program name, so they
 * list just the flags. Accepted input is checked field by field, and refused input is held in
 * tables of arguments and expected error text. The error strings are compared whole, so rewording
 * a message in the parser means changing it here too.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/app/CommandLine.h"

using namespace up;

namespace {
// Takes the list by value because it adds an element: the caller's vector, such as a row of a case
// table, stays as it was.
bool ParseArgs(std::vector<const char*> args, CommandLine& cl, std::string& err) {
    // By convention argv[0] is the program name, so the flags under test must start at index 1. An
    // empty list still gives an argc of 1.
    args.insert(args.begin(), "upshift");
    return CommandLine::Parse(int(args.size()), args.data(), cl, err);
}
}  // namespace

TEST(CommandLineTest, AcceptsTheDocumentedFlags) {
    CommandLine cl;
    std::string err;
    ASSERT_TRUE(ParseArgs({"--autoplay", "--frames", "600", "--levels", "3", "--seed", "7", "--save",
                           "u.db", "--report", "--ads", "flaky", "--safe-area", "80,40", "--vehicle", "Hoverboard",
                           "--screenshot", "a.png", "--at-frame", "30"},
                          cl, err))
        << err;
    // seedGiven is separate from seed, so a seed that was passed can be told from one that was
    // not.
    EXPECT_TRUE(cl.autoplay && cl.report && cl.seedGiven);
    EXPECT_FALSE(cl.headless || cl.watch);
    EXPECT_EQ(cl.frames, 600);
    EXPECT_EQ(cl.levels, 3);
    EXPECT_EQ(cl.seed, 7u);
    EXPECT_EQ(cl.savePath, "u.db");
    EXPECT_EQ(cl.ads, "flaky");
    // "80,40" is split at the comma: the first number is the top, the second the bottom.
    EXPECT_EQ(cl.safeTop, 80);
    EXPECT_EQ(cl.safeBottom, 40);
    EXPECT_EQ(cl.vehicle, "Hoverboard");
    EXPECT_EQ(cl.atFrame, 30);
}

TEST(CommandLineTest, WatchGoesWithHeadlessRuns) {
    CommandLine cl;
    std::string err;
    ASSERT_TRUE(ParseArgs({"--headless", "--watch", "--content", "c"}, cl, err)) << err;
    EXPECT_TRUE(cl.watch && cl.headless);
}

TEST(CommandLineTest, RefusesBadFlagsWithOneClearLine) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--frams", "3"}, "unknown option '--frams' (see --help)"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames needs a whole number >= 0, got '-1'"},
        {{"--seed", "x"}, "--seed needs a whole number >= 0, got 'x'"},
        {{"--ads", "sometimes"}, "--ads must be always, never or flaky, got 'sometimes'"},
        {{"--safe-area", "80"}, "--safe-area needs TOP,BOTTOM in pixels, got '80'"},
        {{"--at-frame", "5"}, "--at-frame needs --screenshot PATH"},
        {{"--levels", "0"}, "--levels needs a whole number >= 1, got '0'"},
        // A headless run draws nothing, so a screenshot there would silently be missing.
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a window, not --headless (use SDL_VIDEODRIVER=offscreen)"},
        {{"--vehicle", ""}, "--vehicle needs a vehicle name"},
        {{"--content", ""}, "--content needs a folder"},
        {{"--screenshot", ""}, "--screenshot needs a file path"},
    };
    for (auto& c : cases) {
        // A fresh CommandLine for each case keeps fields set by one refused list from affecting
        // the next.
        CommandLine cl;
        std::string err;
        EXPECT_FALSE(ParseArgs(c.args, cl, err));
        EXPECT_EQ(err, c.error);
    }
}

// A recording keeps the flags that shape the run, not where it was recorded to.
TEST(CommandLineTest, RecordAndReplayTakeAFileAndStayOutOfTheKeptFlags) {
    CommandLine cl;
    std::string err;
    ASSERT_TRUE(ParseArgs({"--headless", "--record", "run.rec", "--seed", "7", "--ads", "flaky"}, cl, err)) << err;
    EXPECT_EQ(cl.recordPath, "run.rec");
    // Order is kept, and a value follows its option as its own entry. "--record" and "run.rec" are
    // both gone, although they stood between kept flags.
    EXPECT_EQ(cl.flags, (std::vector<std::string>{"--headless", "--seed", "7", "--ads", "flaky"}));
    CommandLine replay;
    ASSERT_TRUE(ParseArgs({"--replay", "run.rec", "--save", "scratch.db"}, replay, err)) << err;
    EXPECT_EQ(replay.replayPath, "run.rec");
    // "--save" is kept even in a replay; just the replay option and its path are left out.
    EXPECT_EQ(replay.flags, (std::vector<std::string>{"--save", "scratch.db"}));

    struct Case {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--record"}, "--record needs a value"},
        {{"--replay", ""}, "--replay needs a file path"},
        {{"--record", "a.rec", "--replay", "b.rec"}, "--record and --replay cannot go together"},
        // A recording replays on the content it began on; a reload would leave it.
        {{"--watch", "--record", "a.rec"}, "--watch cannot go with --record or --replay"},
        {{"--replay", "b.rec", "--watch"}, "--watch cannot go with --record or --replay"},
    };
    for (auto& c : cases) {
        CommandLine bad;
        EXPECT_FALSE(ParseArgs(c.args, bad, err));
        // err is shared by all the cases here, so this also needs Parse to replace the old text
        // and not append to it.
        EXPECT_EQ(err, c.error);
    }
}

TEST(CommandLineTest, UncappedTurnsPacingOffAndIsOffByDefault) {
    CommandLine cl;
    std::string err;
    ASSERT_TRUE(ParseArgs({}, cl, err)) << err;
    EXPECT_FALSE(cl.uncapped);
    ASSERT_TRUE(ParseArgs({"--uncapped"}, cl, err)) << err;
    EXPECT_TRUE(cl.uncapped);
}
