#include "platform/render/PngImage.h"

#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace up {

bool PngImage::LoadPNG(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read image");
        return false;
    }
    rgba.assign(data, data + size_t(width) * size_t(height) * 4);
    stbi_image_free(data);
    return true;
}

bool PngImage::SavePNG(const std::string& path, int width, int height, const uint8_t* rgba, std::string& error) {
    if (width <= 0 || height <= 0 || !rgba) {
        error = path + ": empty image";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        error = path + ": cannot write the file";
        return false;
    }
    return true;
}

void PngImage::FlipRows(int width, int height, uint8_t* rgba, int bytesPerPixel) {
    size_t stride = size_t(width) * size_t(bytesPerPixel);
    std::vector<uint8_t> tmp(stride);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba + size_t(y) * stride;
        uint8_t* b = rgba + size_t(height - 1 - y) * stride;
        std::memcpy(tmp.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, tmp.data(), stride);
    }
}

}  // namespace up
