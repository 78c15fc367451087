/*
 * Draws one quad over the whole layout rect, with uvRect choosing the part of the texture; the
 * aspect is not kept, so the picture stretches to fit.
 */
#include "platform/ui/RawImage.h"

#include "platform/content/Reflect.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIMeshBuilder.h"

namespace up {

void RawImage::Reflect(Reflector<RawImage>& r) {
    r.Base<Graphic>();
    r.Field("texture", &RawImage::texture);
    r.Field("uvRect", &RawImage::uvRect);
}

void RawImage::Populate(UIMeshBuilder& mb, const RectTransform& rt) {
    mb.Quad(rt.rect(), uvRect.min(), uvRect.max(), color, texture.get());
}

}  // namespace up
