#include "game/player/CameraFollow.h"

#include <algorithm>

#include "game/finish/Goal.h"
#include "game/finish/Multiplier.h"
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
    r.Field("settleHeight", &CameraFollow::settleHeight);
    r.Field("settleMargin", &CameraFollow::settleMargin);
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
    Vector3 aim = FramingPoint(t);
    // Higher flights: a wider view and a camera further out.
    float h = Mathf::InverseLerp(heightRangeMult.x, heightRangeMult.y, t.y);
    if (Camera* cam = Camera::main()) cam->fieldOfView = Mathf::Lerp(fovRangeMult.x, fovRangeMult.y, h);
    float k = h * offsetHeightMult + baseMult;
    float a = Mathf::Clamp01(dt * adjustSpeed);
    Vector3 p = transform().position();
    float y = std::max(minHeight, p.y + (t.y + k * offset.y - p.y) * a);
    float z = p.z + (aim.z + k * offset.z - p.z) * a;
    // A rider thrown from the side of the road stays on that side (its x is
    // frozen); the narrow flight view keeps it in frame by leaning toward it.
    float x = p.x + (Mathf::Clamp01(sideFollow) * aim.x - p.x) * a;
    transform().SetPosition({x, y, z});
}

Vector3 CameraFollow::FramingPoint(const Vector3& hip) const {
    const Goal* goal = Goal::instance.Get();
    if (!goal || hip.y >= settleHeight || hip.z <= goal->GetMultiplierStartPos()) return hip;
    const Multiplier* tile = goal->PayingTile();
    if (!tile || !tile->txtAnchor) return hip;
    // The nearer of the two sits where the hip sits in flight, moved up the
    // view by the margin; the other lies a few units ahead, higher on screen.
    Vector3 label = tile->txtAnchor->position();
    return {(hip.x + label.x) / 2, hip.y, std::min(hip.z, label.z) - settleMargin};
}

}  // namespace up
