/*
 * Describes render targets by size and depth, created by code or from an asset name that carries
 * the size.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cstdio>

namespace up {

RenderTexture::RenderTexture() {
    gpu.kind = GpuHandle::Kind::RenderTexture;
    mipmaps = false;
    wrapMode = WrapMode::Clamp;
}

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits, const std::string& name) {
    auto rt = std::make_shared<RenderTexture>();
    rt->name = name;
    // Any positive request becomes 24 bits; zero or less means no depth.
    rt->depthBits_ = depthBits > 0 ? 24 : 0;
    rt->Resize(width, height);
    return rt;
}

void RenderTexture::Resize(int width, int height) {
    width_ = std::clamp(width, 1, 4096);
    height_ = std::clamp(height, 1, 4096);
    // Goes up on each call, even if the size stays the same.
    ++version_;
}

std::shared_ptr<RenderTexture> RenderTexture::LoadAsset(const std::string&, const std::string& name,
                                                        std::string& error) {
    size_t us = name.rfind('_');
    int w = 0, h = 0;
    char tail = 0;
    // The extra character catches trailing text: "256x256b" yields three values instead of two and
    // is refused. Searching from the right allows underscores earlier in the name.
    if (us == std::string::npos || std::sscanf(name.c_str() + us + 1, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 ||
        h < 1 || w > 4096 || h > 4096) {
        error = "rendertexture:" + name + ": the name must end in _<width>x<height>, e.g. Preview_256x256";
        return nullptr;
    }
    return Create(w, h, 24, name);
}

}  // namespace up
