// GLDevice's textures: images up to the GPU (whole, by rows, with mip
// levels), read back before a context ends, render targets, and binding.
#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GLApi.h"
#include "platform/render/GLDevice.h"
#include "platform/render/MipLevels.h"
#include "platform/render/PngImage.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

namespace up {

namespace {

// How an image of `t`'s format goes to the GPU. Alpha8 is one red channel
// read as (1, 1, 1, red) through the texture's swizzle; WebGL has no swizzle,
// so there it goes up as white RGBA8 with the coverage in alpha.
#ifdef __EMSCRIPTEN__
constexpr bool kAlphaAsRGBA = true;
#else
constexpr bool kAlphaAsRGBA = false;
#endif

bool OneChannelOnGpu(const Texture& t) { return t.format() == TextureFormat::Alpha8 && !kAlphaAsRGBA; }

// `px` (Alpha8 bytes) as white RGBA8, when the GPU takes no one-channel image.
void ToGpuLayout(const Texture& t, std::vector<uint8_t>& px) {
    if (t.format() != TextureFormat::Alpha8 || !kAlphaAsRGBA) return;
    std::vector<uint8_t> rgba(px.size() * 4, 255);
    for (size_t i = 0; i < px.size(); ++i) rgba[i * 4 + 3] = px[i];
    px.swap(rgba);
}

}  // namespace

uint32_t GLDevice::EnsureTexture(Texture& t) {
    if (t.isRenderTexture()) {
        auto& rt = static_cast<RenderTexture&>(t);
        return EnsureTarget(rt) ? rt.gpu.object : 0;
    }
    if (t.gpu.ValidIn(context_) && t.gpu.uploadedVersion == t.version()) return t.gpu.object;
    const bool fresh = !t.gpu.ValidIn(context_);
    if (fresh) {
        t.gpu = GpuHandle{GpuHandle::Kind::Texture};
        gl.GenTextures(1, &t.gpu.object);
        t.gpu.context = context_;
    }
    gl.BindTexture(GL_TEXTURE_2D, t.gpu.object);
    int w = std::max(1, t.width()), h = std::max(1, t.height());
    // Mip levels are made for RGBA8 images (glyph atlases have none).
    bool mips = t.mipmaps && w > 1 && h > 1 && t.format() == TextureFormat::RGBA8;
    if (fresh || !t.pixelsReleased()) {
        UploadWhole(t, w, h, mips);
    } else if (t.gpu.width != w || t.gpu.height != h || !t.pendingRegions().empty()) {
        if (t.gpu.width != w || t.gpu.height != h) GrowOnGpu(t, w, h);
        const GLenum layout = OneChannelOnGpu(t) ? GL_RED : GL_RGBA;
        for (const Texture::Region& r : t.pendingRegions()) {
            // Rows arrive top first; GL's first row is the bottom of the image.
            std::vector<uint8_t> rows = r.rgba;
            PngImage::FlipRows(r.w, r.h, rows.data(), t.bytesPerPixel());
            ToGpuLayout(t, rows);
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, r.x, h - r.y - r.h, r.w, r.h, layout, GL_UNSIGNED_BYTE, rows.data());
        }
        // The lower levels from the whole image, which only the GPU holds.
        std::vector<uint8_t> px;
        if (mips && ReadTexture(t, px)) UploadMips(px, w, h);
    }
    t.ClearPendingRegions();
    bool point = t.filterMode == FilterMode::Point;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                     point ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    GLint wrap = t.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.gpu.uploadedVersion = t.version();
    return t.gpu.object;
}

// The whole image into the bound texture, with its mip levels. An image
// without pixels (none yet, not kept, or released with no context to read it
// back from) draws white at its size. A texture that is not readable gives up
// its CPU copy here.
void GLDevice::UploadWhole(Texture& t, int w, int h, bool mips) {
    const size_t bytes = size_t(w) * size_t(h) * size_t(t.bytesPerPixel());
    const bool release = !t.readable && t.pixels().size() == bytes;
    std::vector<uint8_t> px;
    if (release) {
        t.ReleasePixels(&px);  // taken over, not copied
    } else {
        px = t.pixels();
        if (t.imageLost())
            Log::ErrorOnce("texture-lost:" + t.name, "texture '" + t.name +
                                                         "' is drawn after the GL context that held its only copy ended; it draws white");
        if (px.size() != bytes) px.assign(bytes, 255);
    }
    // Rows arrive top first; GL's first row is the bottom of the image.
    PngImage::FlipRows(w, h, px.data(), t.bytesPerPixel());
    ToGpuLayout(t, px);
    AllocateImage(t, w, h, px.data());
    if (mips) UploadMips(px, w, h);
}

// Level 0 of the bound texture, w x h in `t`'s GPU format, from `px` (GL's
// rows, the GPU layout) or undefined when null.
void GLDevice::AllocateImage(Texture& t, int w, int h, const void* px) {
    if (OneChannelOnGpu(t)) {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    } else {
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }
    t.gpu.width = w;
    t.gpu.height = h;
}

// `t`'s GPU image (pixels released) made h rows tall (only the height grows): a
// new texture whose bottom rows are copied from the old one on the GPU (GL
// counts rows from the bottom, and the image grew at its top) and whose new
// rows are clear. The old texture is deleted; the new one is left bound.
void GLDevice::GrowOnGpu(Texture& t, int w, int h) {
    const int oldW = t.gpu.width, oldH = t.gpu.height;
    GLuint grown = 0;
    gl.GenTextures(1, &grown);
    gl.BindTexture(GL_TEXTURE_2D, grown);
    AllocateImage(t, w, h, nullptr);
    const int keptH = std::min(oldH, h), keptW = std::min(oldW, w);
    if (keptH < h) {
        const size_t bytes = size_t(w) * size_t(h - keptH) * (OneChannelOnGpu(t) ? 1 : 4);
        const std::vector<uint8_t> clear(bytes, 0);
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, keptH, w, h - keptH, OneChannelOnGpu(t) ? GL_RED : GL_RGBA,
                         GL_UNSIGNED_BYTE, clear.data());
    }
    GLint previous = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.gpu.object, 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, keptW, keptH);
    else
        Log::ErrorOnce("texture-grow:" + t.name, "texture '" + t.name + "' cannot be copied on the GPU: it grows clear");
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    gl.DeleteFramebuffers(1, &fbo);
    gl.DeleteTextures(1, &t.gpu.object);
    t.gpu.object = grown;
}

// Every level below `px` (level 0, GL's rows) down to 1 x 1 into the bound
// texture, made here rather than by glGenerateMipmap (see MipLevels.h).
void GLDevice::UploadMips(std::vector<uint8_t> px, int w, int h) {
    for (int level = 1, lw = w, lh = h; lw > 1 || lh > 1; ++level) {
        int nw = 0, nh = 0;
        px = MipLevels::Halve(px.data(), lw, lh, nw, nh);
        lw = nw;
        lh = nh;
        gl.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
}

// Level 0 of `t`'s GPU copy in GL's row order and `t`'s format; false when
// it cannot be read.
bool GLDevice::ReadTexture(Texture& t, std::vector<uint8_t>& px) {
    GLuint fbo = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.gpu.object, 0);
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // Rows the GPU has not got yet (the image grew since the last draw) read clear.
        const size_t pixels = size_t(t.width()) * size_t(t.height());
        px.assign(pixels * 4, 0);
        const int rows = t.gpu.height > 0 ? std::min(t.height(), t.gpu.height) : t.height();
        gl.ReadPixels(0, 0, t.width(), rows, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        if (t.format() == TextureFormat::Alpha8) {  // the coverage: red as stored, alpha when it went up as RGBA
            const size_t channel = OneChannelOnGpu(t) ? 0 : 3;
            for (size_t i = 0; i < pixels; ++i) px[i] = px[i * 4 + channel];
            px.resize(pixels);
        }
    } else {
        Log::ErrorOnce("texture-readback:" + t.name, "texture '" + t.name + "' cannot be read back from the GPU");
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.DeleteFramebuffers(1, &fbo);
    return ok;
}

// Before the context ends: every texture that gave up its CPU copy gets the
// image back from the GPU, so that a later context can upload it again; or,
// without `keepImages`, is left with no image.
void GLDevice::ReadBackReleased(bool keepImages) {
    std::vector<Texture*> released = Texture::Released();
    if (released.empty()) return;
    if (!keepImages) {
        for (Texture* t : released)
            if (t->gpu.ValidIn(context_)) t->LoseImage();
        return;
    }
    for (Texture* t : released) {
        std::vector<uint8_t> rgba;
        if (!t->gpu.ValidIn(context_) || !ReadTexture(*t, rgba)) continue;
        PngImage::FlipRows(t->width(), t->height(), rgba.data(), t->bytesPerPixel());
        t->RestorePixels(std::move(rgba));
    }
}

bool GLDevice::EnsureTarget(RenderTexture& rt) {
    if (rt.gpu.ValidIn(context_) && rt.gpu.uploadedVersion == rt.version()) return rt.gpu.object2 != 0;
    if (rt.gpu.ValidIn(context_)) rt.gpu.Release(), CollectGarbage();
    rt.gpu = GpuHandle{GpuHandle::Kind::RenderTexture};
    rt.gpu.context = context_;
    gl.GenTextures(1, &rt.gpu.object);
    gl.BindTexture(GL_TEXTURE_2D, rt.gpu.object);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.GenFramebuffers(1, &rt.gpu.object2);
    gl.BindFramebuffer(GL_FRAMEBUFFER, rt.gpu.object2);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.gpu.object, 0);
    if (rt.depthBits() > 0) {
        gl.GenRenderbuffers(1, &rt.gpu.object3);
        gl.BindRenderbuffer(GL_RENDERBUFFER, rt.gpu.object3);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rt.gpu.object3);
    }
    bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // Starts transparent black rather than undefined.
        gl.ClearColor(0, 0, 0, 0);
        gl.Clear(GL_COLOR_BUFFER_BIT);
    } else {
        Log::ErrorOnce("rt-incomplete:" + rt.name, "render texture '" + rt.name + "' cannot be drawn into");
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    rt.gpu.uploadedVersion = rt.version();
    return ok;
}

void GLDevice::BindTexture(int unit, Texture* t) {
    if (!t) t = Texture::White().get();
    uint32_t name = EnsureTexture(*t);
    if (!name) name = EnsureTexture(*Texture::White());
    gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
    gl.BindTexture(GL_TEXTURE_2D, name);
}


}  // namespace up
