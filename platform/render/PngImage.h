// PNG files in and out (stb_image / stb_image_write), RGBA8, rows from the
// top of the image down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace up {

class PngImage {
public:
    // The size of the image in a PNG file's bytes, without decoding it, once
    // the file is found whole: the signature, a sound header first, every
    // chunk inside the file with its checksum right, image data, and the end
    // chunk last. So a file cut short or with damaged bytes is refused here,
    // before anything needs its pixels. False with `error` ("<shownName>:
    // why") otherwise.
    static bool ReadInfo(const std::vector<uint8_t>& file, const std::string& shownName, int& width, int& height,
                         std::string& error);
    // The RGBA8 pixels of a PNG file's bytes. False with `error` ("<shownName>:
    // why") when they cannot be decoded.
    static bool Decode(const std::vector<uint8_t>& file, const std::string& shownName, int& width, int& height,
                       std::vector<uint8_t>& rgba, std::string& error);
    static bool SavePNG(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error);
    // Reverses the row order in place (GL reads the bottom row first).
    static void FlipRows(int width, int height, uint8_t* pixels, int bytesPerPixel = 4);
};

}  // namespace up
