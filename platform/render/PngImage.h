// PNG files in and out (stb_image / stb_image_write), RGBA8, rows from the
// top of the image down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace up {

class PngImage {
public:
    static bool LoadPNG(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
    static bool SavePNG(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error);
    // Reverses the row order in place (GL reads the bottom row first).
    static void FlipRows(int width, int height, uint8_t* pixels, int bytesPerPixel = 4);
};

}  // namespace up
