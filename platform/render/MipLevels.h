// The mip chain of an RGBA8 image, made on the CPU. The software rasteriser
// builds glGenerateMipmap from blits whose shaders it compiles on first use,
// tens of milliseconds at the first frame that shows a mipmapped texture;
// averaging a few small images here costs microseconds.
#pragma once

#include <cstdint>
#include <vector>

namespace up {

class MipLevels {
public:
    // The next level of a `width` x `height` image (rows in either order, kept
    // as they are): max(1, width / 2) x max(1, height / 2), each texel the
    // straight (not premultiplied) area average of the source texels under it,
    // as GL's own generation averages. Odd sizes weigh the texels a level's
    // texel only partly covers by how much of them it covers.
    static std::vector<uint8_t> Halve(const uint8_t* rgba, int width, int height, int& outWidth, int& outHeight);
};

}  // namespace up
