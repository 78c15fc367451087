/*
 * Writes files of known bytes and reads them back with ReadWholeFile, once into a string and once
 * into a byte vector, expecting exact contents. A last read, after the file is removed, must fail
 * and leave the vector empty.
 */
#include "platform/core/WholeFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace up {
namespace {

TEST(WholeFile, ReadsEveryByteIntoExactlyItsSize) {
    const std::string path = (std::filesystem::temp_directory_path() / "upshift_whole_file_test.bin").string();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The binary row passes its length, since a string built from a bare literal would stop at the
    // first zero byte.
    const Case cases[] = {
        {"empty file", ""},
        {"text with line ends kept as they are", "a\r\nb\n"},
        {"binary with zero bytes", std::string("\0\x01\xff\0", 4)},
        {"larger than any stream buffer", std::string(300000, 'x') + "end"},
    };
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(c.bytes.data(), std::streamsize(c.bytes.size()));
        }
        // Old content must be replaced, even by an empty file.
        std::string text = "stale";
        ASSERT_TRUE(ReadWholeFile(path, text)) << c.what;
        EXPECT_EQ(text, c.bytes) << c.what;
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(path, bytes)) << c.what;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.what;
        EXPECT_EQ(bytes.capacity(), c.bytes.size()) << c.what << ": no spare capacity kept";
    }
    std::filesystem::remove(path);
    // Starts non-empty, so the check shows that a failed read clears it.
    std::vector<std::uint8_t> bytes{1};
    EXPECT_FALSE(ReadWholeFile(path, bytes)) << "a missing file";
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace up
