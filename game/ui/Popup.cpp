#include "game/ui/Popup.h"

namespace up {

void Popup::Reflect(Reflector<Popup>& r) {
    r.Field("lifetime", &Popup::lifetime);
    r.Field("riseSpeed", &Popup::riseSpeed);
}

void Popup::Setup(const Color&, const std::string&, const Vector2&) {}
void Popup::Update() {}

}  // namespace up
