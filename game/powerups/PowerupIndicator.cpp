/*
 * Dresses and removes one effect icon; an image reference left empty is skipped, so a template may
 * leave out the icon or the ring.
 */
#include "game/powerups/PowerupIndicator.h"

#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace up {

void PowerupIndicator::Reflect(Reflector<PowerupIndicator>& r) {
    r.Field("rect", &PowerupIndicator::rect);
    r.Field("imgIcon", &PowerupIndicator::imgIcon);
    r.Field("imgRing", &PowerupIndicator::imgRing);
}

void PowerupIndicator::Setup(const SpritePtr& icon, const Color& col) {
    if (imgIcon) {
        imgIcon->sprite = icon;
        imgIcon->color = Color::Black();
    }
    if (imgRing) imgRing->color = col;
}

// The up:: qualifier is needed because this member hides the free function of the same name.
void PowerupIndicator::Destroy() { up::Destroy(&gameObject()); }

}  // namespace up
