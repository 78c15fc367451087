// An RGBA8 image the renderer samples: loaded from content ("texture:Name",
// content/textures/Name.png), made in code from pixels, or one of the built-in
// procedural images. Pixels reach the GPU lazily at the first draw after a
// change, so textures can be made without a GL context. Images loaded from
// files, and those their owner marks so (not `readable`), free their CPU copy
// once uploaded: the GPU holds the only copy of an image that is only drawn.
// An image loaded from a file holds only the file's bytes until its pixels
// are first read (its first upload, mostly): a run draws few of the images
// it loads. The load checks the file whole and reads its size from the
// header, so a damaged file is refused there, and decoding is left for later.
// Texture coordinates: (0,0) is the bottom-left of the image, (1,1) top-right.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/render/GpuHandle.h"

namespace up {

UPSHIFT_ENUM(FilterMode, Point, Bilinear)
UPSHIFT_ENUM(WrapMode, Repeat, Clamp)
// How a texture holds its pixels: 4 bytes (red, green, blue, alpha), or
// one, the alpha of a white image (glyph coverage), sampled as (1, 1, 1, a).
UPSHIFT_ENUM(TextureFormat, RGBA8, Alpha8)

class Texture {
public:
    static constexpr const char* kAssetKind = "texture";
    // Built-in names first ("White", "Noise", "WaterNoise", "SoftDot", "Sparkle", "Confetti"),
    // then content/textures/<name>.png. Null with `error` set when neither
    // exists, or when the file is not a whole, undamaged PNG (PngImage::ReadInfo).
    static std::shared_ptr<Texture> LoadAsset(const std::string& contentDir, const std::string& name, std::string& error);
    // `rgba` holds width*height*4 bytes (one a pixel for Alpha8), rows from the top of the image down.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint8_t* rgba, const std::string& name = "",
                                               TextureFormat format = TextureFormat::RGBA8);
    // The shared 1x1 white texture (what an unset texture slot samples).
    static const std::shared_ptr<Texture>& White();

    Texture() = default;
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    std::string name;
    FilterMode filterMode = FilterMode::Bilinear;  // Bilinear, smooth magnification
    WrapMode wrapMode = WrapMode::Repeat;          // Repeat, tiles (scrolling offsets need it)
    bool mipmaps = true;                           // true, smoother at a distance; off for UI atlases
    // Whether the pixels stay on the CPU after the renderer uploads them
    // (true for images made from pixels, which their owner may read back;
    // false for images loaded from files). When false the upload frees them:
    // pixels() is then empty, later SetPixelsRegion calls reach the GPU as
    // regions, and when the GL context ends the renderer reads the image back
    // into the CPU copy, so that the next context can upload it again.
    bool readable = true;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::Alpha8 ? 1 : 4; }
    // Rows from the top of the image down, bytesPerPixel() a pixel (empty while
    // pixels are not kept, see SetKeepPixels, and once released, see readable).
    // The first call decodes a file image's bytes: textures are read on one
    // thread at a time (a load's thread makes them and hands them over
    // whole when it ends; afterwards the main thread reads and draws them).
    const std::vector<uint8_t>& pixels() const {
        if (!encoded_.empty()) Decode();
        return pixels_;
    }
    // True while the image is a file's bytes not decoded yet.
    bool encoded() const { return !encoded_.empty(); }
    // True once the CPU copy was freed after an upload (see readable).
    bool pixelsReleased() const { return released_; }
    // Whether images keep their pixels on the CPU (default true). A run that
    // never draws (headless) turns it off before content loads: images then
    // keep their size, settings and version, and their pixels are dropped,
    // since no GPU will ever read them.
    static void SetKeepPixels(bool keep);
    static bool keepsPixels();
    // Replaces the image (bytesPerPixel() a pixel); the GPU copy is refreshed at the next draw.
    void SetPixels(int width, int height, const uint8_t* rgba);
    // Overwrites a rectangle (x, y from the top-left, in pixels) of the image.
    void SetPixelsRegion(int x, int y, int w, int h, const uint8_t* rgba);
    // Makes a texture whose pixels were released `height` rows tall, keeping
    // its image on the GPU: the rows it had become the bottom of the image
    // and the new rows on top start clear (transparent black). Regions may be
    // written into the new rows at once; the renderer moves the image into
    // the taller one at the next draw. No change for a lower height.
    void GrowReleased(int height);
    // Bumped by every change of pixels or sampling settings.
    uint64_t version() const { return version_; }
    void MarkChanged() { ++version_; }

    // True for render targets, whose pixels live on the GPU only.
    virtual bool isRenderTexture() const { return false; }

    GpuHandle gpu{GpuHandle::Kind::Texture};  // renderer-owned GL objects

    // The renderer's side of releasing pixels.
    // A rectangle written after the pixels were released: x, y from the
    // top-left and rows from the top, as SetPixelsRegion took it.
    struct Region {
        int x = 0, y = 0, w = 0, h = 0;
        std::vector<uint8_t> rgba;
    };
    // Regions waiting for the GPU, in the order they were written.
    const std::vector<Region>& pendingRegions() const { return pending_; }
    void ClearPendingRegions() { std::vector<Region>().swap(pending_); }
    // For a whole upload of a texture that is not readable: hands the CPU
    // copy over to `taken` (the renderer uploads it, then frees it).
    void ReleasePixels(std::vector<uint8_t>* taken);
    // The image read back from the GPU (rows from the top) as the CPU copy
    // again, with the regions still pending written over it.
    void RestorePixels(std::vector<uint8_t> rgba);
    // A released texture whose context ends without a read back: no image
    // is left (pixels() empty, not released), until SetPixels gives one.
    void LoseImage();
    bool imageLost() const { return lost_; }
    // Every live texture whose pixels are released, for the renderer to read
    // back when its context ends.
    static const std::vector<Texture*>& Released();

protected:
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA8;
    mutable std::vector<uint8_t> pixels_;  // filled by Decode from a const reader
    uint64_t version_ = 1;

private:
    // The PNG file's bytes into pixels_ (RGBA8, width_ x height_). A file
    // that passed the load's checks and still cannot be decoded is logged
    // by name and left with no pixels, so it draws white.
    void Decode() const;
    void Unlist();
    mutable std::vector<uint8_t> encoded_;  // a file image's PNG bytes, until Decode
    bool released_ = false;
    bool lost_ = false;
    std::vector<Region> pending_;
};

}  // namespace up
