/*
 * Animates the belt through its texture offset alone; no geometry moves.
 */
#include "game/world/Treadmill.h"

#include "platform/content/Reflect.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace up {

void Treadmill::Reflect(Reflector<Treadmill>& r) {
    r.Field("mr", &Treadmill::mr);
    r.Field("speed", &Treadmill::speed);
}

void Treadmill::Start() {
    if (mr) mat_ = mr->material();
}

void Treadmill::Update() {
    if (!mat_) return;
    Vector2 o = mat_->mainTextureOffset();
    // Scaled by frame time: at speed 1 a frame of 0.02 seconds lowers the offset by 0.02, at any
    // frame rate.
    mat_->SetMainTextureOffset({o.x, o.y - Time::deltaTime * speed});
}

}  // namespace up
