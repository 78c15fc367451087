// The engine demo run as the program runs it (--content content/demo): the
// frame shows sky, the interface card with its coloured span and the button.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <stb/stb_image.h>

#include "platform/app/Engine.h"
#include "platform/core/Types.h"

using namespace up;

namespace {
// A decoded image: rows from the top, four bytes per pixel. Boxes are given as fractions of the
// width and height, so the checks don't depend on the frame's size in pixels.
struct Png {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    // Average colour of a box, channels scaled to 0..1. The right and bottom edges are excluded,
    // and the box must cover at least one pixel because the sums are divided by the count.
    Color Mean(float x0, float y0, float x1, float y1) const {  // fractions, y down
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = int(y0 * h); y < int(y1 * h); ++y)
            for (int x = int(x0 * w); x < int(x1 * w); ++x, ++n) {
                // With w = 100, the pixel at x = 3, y = 2 is number 203 and starts at byte 812.
                // The fourth byte, alpha, is not read.
                const unsigned char* p = &px[size_t(y * w + x) * 4];
                r += p[0], g += p[1], b += p[2];
            }
        return {float(r / n / 255), float(g / n / 255), float(b / n / 255), 1};
    }
    // Pixels in the box for which `test(r, g, b)` holds (0..255 values).
    template <class F>
    int Count(float x0, float y0, float x1, float y1, F test) const {
        int n = 0;
        for (int y = int(y0 * h); y < int(y1 * h); ++y)
            for (int x = int(x0 * w); x < int(x1 * w); ++x) {
                const unsigned char* p = &px[size_t(y * w + x) * 4];
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};
}  // namespace

TEST(DemoProgram, TheDemoFrameShowsTheWorldAndTheInterface) {
    namespace fs = std::filesystem;
    // Per process: test runs of several checkouts can share the temporary folder.
    std::string tag = std::to_string(::getpid());
    std::string shot = (fs::temp_directory_path() / ("upshift_demo_frame-" + tag + ".png")).string();
    std::string save = (fs::temp_directory_path() / ("upshift_demo-" + tag + ".db")).string();
    // A screenshot left from an earlier run would let the load below succeed even if this run
    // wrote none. The "-wal" and "-shm" names are the files SQLite keeps beside a database.
    // Removing a file that does not exist is not an error.
    for (const std::string& f : {shot, save, save + "-wal", save + "-shm"}) fs::remove(f);
    {
        Engine engine;
        CommandLine cl;
        cl.contentDir = UPSHIFT_SOURCE_DIR "/content/demo";
        cl.savePath = save;
        // The fields are set by hand, without Parse, so seedGiven has to be set along with the
        // seed.
        cl.seedGiven = true;
        cl.seed = 1;
        cl.screenshotPath = shot;
        cl.atFrame = 30;
        std::string error;
        int code = 0;
        if (!engine.Start(cl, GameHooks{}, "test", error, code)) {
            // Code 5 is taken as a machine without a GL context and skips the test; any other
            // failure to start fails it.
            if (code == 5) GTEST_SKIP() << "no GL context here: " << error;
            FAIL() << error;
        }
        // The body is empty because Frame does the work and returns false when the run is over,
        // here at the screenshot frame, 30.
        while (engine.Frame(engine.NextFrameSeconds())) {
        }
        EXPECT_EQ(engine.frame(), 30);
        engine.Stop();
    }
    Png img;
    int n = 0;
    // The last argument makes stb return four channels whatever the file holds, which the indexing
    // in Png relies on; n receives the file's own count.
    unsigned char* data = stbi_load(shot.c_str(), &img.w, &img.h, &n, 4);
    ASSERT_NE(data, nullptr) << "the screenshot was written";
    img.px.assign(data, data + size_t(img.w) * size_t(img.h) * 4);
    stbi_image_free(data);

    Color sky = img.Mean(0.42f, 0.20f, 0.58f, 0.23f);
    EXPECT_GT(sky.b, sky.r) << "blue sky above the horizon";
    Color card = img.Mean(0.07f, 0.74f, 0.11f, 0.77f);
    // The three channels can add up to 3, so 0.9 means an average brightness under 0.3.
    EXPECT_LT(card.r + card.g + card.b, 0.9f) << "the dark card behind the text";
    Color button = img.Mean(0.30f, 0.89f, 0.38f, 0.93f);
    EXPECT_GT(button.g, button.r + 0.2f) << "the green PLAY button";
    EXPECT_GT(button.g, button.b);
    // Works on 0..255 values, unlike Mean. Gold needs blue below 120 and white needs it above 220,
    // so no pixel counts as both.
    auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; };
    auto white = [](int r, int g, int b) { return r > 220 && g > 220 && b > 220; };
    EXPECT_GT(img.Count(0.34f, 0.77f, 0.57f, 0.81f, gold), 80) << "the gold span \"25 more\" in the card's text";
    EXPECT_GT(img.Count(0.12f, 0.77f, 0.26f, 0.81f, white), 80) << "the white word before it";
    // Same box as the white check; a few stray pixels are tolerated.
    EXPECT_LT(img.Count(0.12f, 0.77f, 0.26f, 0.81f, gold), 10) << "which is not gold";
    for (const std::string& f : {shot, save, save + "-wal", save + "-shm"}) fs::remove(f);
}
