// Built-in images made on the CPU, and images loaded from PNG files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/content/InstantiateContext.h"
#include "platform/core/WholeFile.h"
#include "platform/render/PngImage.h"
#include "platform/render/Texture.h"
#include "tests/platform/WasmLimits.h"

namespace up {
namespace {

// The noise images repeat across the water: texels and their neighbours
// across the wrap must differ on average as little as neighbours inside the
// image do, or every tile shows its edge as a seam.
TEST(Texture, NoiseImagesTileWithoutSeams) {
    for (const char* name : {"Noise", "WaterNoise"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto t = AssetCache<Texture>::Get(name, error);
        ASSERT_TRUE(t) << error;
        const int w = t->width(), h = t->height();
        const auto& px = t->pixels();
        ASSERT_EQ(px.size(), size_t(w) * size_t(h) * 4);
        auto at = [&](int x, int y) { return int(px[(size_t(y) * size_t(w) + size_t(x)) * 4]); };
        double inside = 0, across = 0;
        int insideCount = 0, acrossCount = 0, lo = 255, hi = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                lo = std::min(lo, at(x, y));
                hi = std::max(hi, at(x, y));
                int right = std::abs(at(x, y) - at((x + 1) % w, y)), up = std::abs(at(x, y) - at(x, (y + 1) % h));
                (x + 1 < w ? inside : across) += right;
                (x + 1 < w ? insideCount : acrossCount) += 1;
                (y + 1 < h ? inside : across) += up;
                (y + 1 < h ? insideCount : acrossCount) += 1;
            }
        EXPECT_LT(across / acrossCount, 1.5 * inside / insideCount);
        EXPECT_GT(hi - lo, 128) << "crests and troughs both: the foam threshold is met somewhere";
        EXPECT_TRUE(t->mipmaps) << "seen far down the road";
    }
}

// A content folder of its own with textures/<name>.png files.
struct TextureFolder {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("upshift_texture_test_" + std::to_string(::getpid()));
    TextureFolder() { std::filesystem::create_directories(dir / "textures"); }
    ~TextureFolder() { std::filesystem::remove_all(dir); }
    std::filesystem::path File(const std::string& name) const { return dir / "textures" / (name + ".png"); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::shared_ptr<Texture> Load(const std::string& name, std::string& error) const {
        return Texture::LoadAsset(dir.string(), name, error);
    }
};

// 3 x 2, rows from the top, every pixel different (alpha too).
const std::vector<uint8_t> kPattern = {255, 0, 0, 255,   0, 255, 0, 255,   0, 0, 255, 255,
                                       10, 20, 30, 40,   200, 100, 50, 128, 255, 255, 255, 0};

TEST(Texture, AFileImageKnowsItsSizeAtLoadAndDecodesWhenItsPixelsAreRead) {
    TextureFolder folder;
    std::string error;
    ASSERT_TRUE(PngImage::SavePNG(folder.File("Pattern").string(), 3, 2, kPattern.data(), error)) << error;

    auto t = folder.Load("Pattern", error);
    ASSERT_TRUE(t) << error;
    EXPECT_TRUE(t->encoded()) << "only the file's bytes until something reads the pixels";
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 2);
    EXPECT_EQ(t->format(), TextureFormat::RGBA8);
    EXPECT_FALSE(t->readable) << "only drawn: the upload frees the decoded copy";
    const uint64_t version = t->version();
    EXPECT_EQ(t->pixels(), kPattern);
    EXPECT_FALSE(t->encoded());
    EXPECT_EQ(t->version(), version) << "decoding is no change of the image: nothing to upload again";

    // A region written before the first read lands on the decoded image.
    auto written = folder.Load("Pattern", error);
    ASSERT_TRUE(written) << error;
    const uint8_t black[] = {0, 0, 0, 255};
    written->SetPixelsRegion(1, 1, 1, 1, black);
    std::vector<uint8_t> expected = kPattern;
    std::copy(black, black + 4, expected.begin() + 16);
    EXPECT_EQ(written->pixels(), expected);

    // A run that never draws keeps neither the file nor the pixels, only the size.
    Texture::SetKeepPixels(false);
    auto headless = folder.Load("Pattern", error);
    Texture::SetKeepPixels(true);
    ASSERT_TRUE(headless) << error;
    EXPECT_FALSE(headless->encoded());
    EXPECT_TRUE(headless->pixels().empty());
    EXPECT_EQ(headless->width(), 3);
    EXPECT_EQ(headless->height(), 2);
}

size_t BigEndian(const uint8_t* p) { return size_t(p[0]) << 24 | size_t(p[1]) << 16 | size_t(p[2]) << 8 | p[3]; }

// PNG's checksum (CRC-32, bit by bit), to forge a chunk whose checksum holds.
uint32_t Crc32(const uint8_t* p, size_t n) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A file that is cut short or has damaged bytes is refused when it loads,
// with the file and the reason, and not found out later as a white image.
TEST(Texture, ADamagedFileIsRefusedAtLoad) {
    TextureFolder folder;
    std::string error;
    ASSERT_TRUE(PngImage::SavePNG(folder.File("Good").string(), 3, 2, kPattern.data(), error)) << error;
    std::vector<uint8_t> good;
    ASSERT_TRUE(ReadWholeFile(folder.File("Good").string(), good));
    auto chunk = [&good](const char* type) {  // offset of a chunk's data
        for (size_t at = 8; at + 8 <= good.size();) {
            if (std::equal(type, type + 4, good.begin() + std::ptrdiff_t(at + 4))) return at + 8;
            at += 12 + BigEndian(&good[at]);
        }
        ADD_FAILURE() << "no " << type << " chunk";
        return size_t(0);
    };
    auto flipped = [&good](size_t at) {
        std::vector<uint8_t> b = good;
        b[at] ^= 0x40;
        return b;
    };
    auto cut = [&good](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(keep)); };
    const std::string text = "not an image";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "not a PNG file"},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), "not a PNG file"},
        {"signature only", cut(8), "no end chunk"},
        {"cut inside the image data", cut(chunk("IDAT") + 2), "cut short"},
        {"cut before the end chunk", cut(good.size() - 12), "no end chunk"},
        {"a byte of the image data changed", flipped(chunk("IDAT") + 1), "'IDAT' chunk's checksum"},
        {"the width changed", flipped(chunk("IHDR") + 2), "'IHDR' chunk's checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("Bad", c.bytes);
        error.clear();
        EXPECT_FALSE(folder.Load("Bad", error));
        EXPECT_NE(error.find(folder.File("Bad").string() + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(folder.Load("Good", error)) << "the untouched file still loads: " << error;

    // Image data that is no deflate stream at all, with its checksum made to
    // match: only decoding finds it out (and says so on standard error). It loads, and its first read says
    // which texture fails and leaves no pixels, so it draws white.
    std::vector<uint8_t> undecodable = good;
    const size_t data = chunk("IDAT");
    undecodable[data] = 0x00;  // the stream's compression method: not deflate
    const size_t crcAt = data + BigEndian(&good[data - 8]);
    const uint32_t crc = Crc32(&undecodable[data - 4], crcAt - (data - 4));  // over the type and the data
    for (int i = 0; i < 4; ++i) undecodable[crcAt + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    folder.Write("Undecodable", undecodable);
    auto t = folder.Load("Undecodable", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->width(), 3);
    UPSHIFT_SKIP_IN_WASM("no capture of standard error under node");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(t->pixels().empty());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("texture 'Undecodable' cannot be decoded"), std::string::npos) << log;
    EXPECT_FALSE(t->encoded()) << "decoded once, not again at every read";
}

}  // namespace
}  // namespace up
