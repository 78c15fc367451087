/*
 * Checks, decodes and writes PNG images through stb_image and stb_image_write, whose
 * implementations are compiled here; defining their macros in a second source file would give
 * duplicate symbols. ReadInfo walks the chunks and reads the size without decoding pixels. Decode
 * does not repeat those checks, so ReadInfo should come first.
 */
#include "platform/render/PngImage.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace up {

namespace {

// Widened before shifting, since a top byte of 0x80 or more would overflow a signed int.
uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

bool Refused(const std::string& shownName, const std::string& why, std::string& error) {
    error = shownName + ": " + why;
    return false;
}

}  // namespace

bool PngImage::ReadInfo(const std::vector<uint8_t>& file, const std::string& shownName, int& width, int& height,
                        std::string& error) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0)
        return Refused(shownName, "not a PNG file", error);
    // stb takes lengths as int. This also keeps int(length + 4) below in range.
    if (file.size() > size_t(INT_MAX)) return Refused(shownName, "too large for an image file", error);
    // Chunks: length (4 bytes, big-endian), type (4), data (length), CRC-32 of type and data (4).
    bool header = false, data = false, end = false;
    // An IHDR chunk at 8 with 13 data bytes has its checksum at 29 and the next chunk at 33. Bytes
    // after the IEND chunk are not looked at.
    for (size_t at = sizeof kSignature; at < file.size() && !end;) {
        if (file.size() - at < 12) return Refused(shownName, "damaged PNG: the file is cut short", error);
        const uint32_t length = BigEndian32(&file[at]);
        // Subtracts from the bytes left, at least 12 after the test above, because adding to a
        // huge `length` could wrap around.
        if (length > file.size() - at - 12) return Refused(shownName, "damaged PNG: the file is cut short", error);
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        // PNG's CRC-32, as stb_image_write's PNG writer computes it.
        const uint32_t crc = BigEndian32(&file[at + 8 + length]);
        // The checksum covers type and data but not the length field, hence the start at 4 and the
        // 4 extra bytes.
        if (crc != stbiw__crc32(const_cast<uint8_t*>(&file[at + 4]), int(length + 4)))
            return Refused(shownName, "damaged PNG: the '" + type + "' chunk's checksum does not match", error);
        if (!header && type != "IHDR") return Refused(shownName, "damaged PNG: the header does not come first", error);
        header = true;
        data = data || type == "IDAT";
        end = type == "IEND";
        at += 12 + size_t(length);
    }
    if (!end) return Refused(shownName, "damaged PNG: the file is cut short (no end chunk)", error);
    if (!data) return Refused(shownName, "damaged PNG: no image data", error);
    int channels = 0;
    if (!stbi_info_from_memory(file.data(), int(file.size()), &width, &height, &channels))
        return Refused(shownName, stbi_failure_reason() ? stbi_failure_reason() : "unreadable PNG header", error);
    return true;
}

bool PngImage::Decode(const std::vector<uint8_t>& file, const std::string& shownName, int& width, int& height,
                      std::vector<uint8_t>& rgba, std::string& error) {
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
    // and is not used.
    unsigned char* data = stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 4);
    if (!data) return Refused(shownName, stbi_failure_reason() ? stbi_failure_reason() : "cannot decode the image", error);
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

// Swaps rows from the outside in: with height 5, rows 0 and 4, then 1 and 3, change places and row
// 2 stays.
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
