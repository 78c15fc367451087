// RawImage: a texture drawn as it is, e.g. a render texture with a camera's
// live picture (the skin shop's previews).
#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace up {

class Texture;

class RawImage : public Graphic {
public:
    static void Reflect(Reflector<RawImage>& r);

    std::shared_ptr<Texture> texture;  // "texture:Name" or set in code (render textures); none = plain colour
    Rect uvRect{0, 0, 1, 1};           // default whole texture; the part shown, in texture coordinates

    void Populate(UIMeshBuilder& mb, const RectTransform& rt) override;
};

}  // namespace up
