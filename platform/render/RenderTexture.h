// A texture a camera draws into (previews shown by the interface's raw
// images). Made at run time with Create, or from content as
// "rendertexture:<Name>_<W>x<H>" (e.g. "rendertexture:SkinPreview3_256x256"):
// one shared target per name, sized by the name's suffix.
// Its pixels live on the GPU only; it samples like any texture, (0,0) at the
// bottom-left of the rendered image.
#pragma once

#include <memory>
#include <string>

#include "platform/render/Texture.h"

namespace up {

class RenderTexture : public Texture {
public:
    static constexpr const char* kAssetKind = "rendertexture";
    static std::shared_ptr<RenderTexture> LoadAsset(const std::string& contentDir, const std::string& name,
                                                    std::string& error);
    // width, height in pixels (1..4096); depthBits 0 (none) or 24.
    static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24, const std::string& name = "");

    RenderTexture();
    bool isRenderTexture() const override { return true; }
    int depthBits() const { return depthBits_; }
    // New size; the GPU target is rebuilt before its next use.
    void Resize(int width, int height);

private:
    int depthBits_ = 24;
};

}  // namespace up
