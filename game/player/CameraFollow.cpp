#include "game/player/CameraFollow.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/content/Reflect.h"
#include "platform/core/Mathf.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"  // Camera::Reflect reads its targetTexture field

namespace up {

void CameraFollow::Reflect(Reflector<CameraFollow>& r) {
    r.Field("adjustSpeed", &CameraFollow::adjustSpeed);
    r.Field("sideFollow", &CameraFollow::sideFollow);
}

void CameraFollow::Awake() { instance = Ref<CameraFollow>(this); }

void CameraFollow::StartFollow(Rigidbody* body) {
    if (!body) return;
    target = Ref<Rigidbody>(body);
    isFollowing = true;
    transform().SetParent(nullptr, true);
    if (Animator* a = GetComponent<Animator>()) a->SetEnabled(false);
    offset = transform().position() - body->transform().position();
    // The follow belongs to the physics step: it reads the hip where the step left it.
    if (!listening) {
        listening = true;
        PhysicsWorld::For(gameObject().scene()).AddStepListener(this, [this](float dt) { FollowStep(dt); });
    }
}

void CameraFollow::FollowStep(float dt) {
    if (!isFollowing || !target || !isActiveAndEnabled()) return;
    Vector3 t = target->transform().position();
    // Higher flights: a wider view and a camera further out.
    float h = Mathf::InverseLerp(heightRangeMult.x, heightRangeMult.y, t.y);
    if (Camera* cam = Camera::main()) cam->fieldOfView = Mathf::Lerp(fovRangeMult.x, fovRangeMult.y, h);
    float k = h * offsetHeightMult + baseMult;
    float a = Mathf::Clamp01(dt * adjustSpeed);
    Vector3 p = transform().position();
    float y = std::max(minHeight, p.y + (t.y + k * offset.y - p.y) * a);
    float z = p.z + (t.z + k * offset.z - p.z) * a;
    // A rider thrown from the side of the road stays on that side (its x is
    // frozen); the narrow flight view keeps it in frame by leaning toward it.
    float x = p.x + (Mathf::Clamp01(sideFollow) * t.x - p.x) * a;
    transform().SetPosition({x, y, z});
}

}  // namespace up
