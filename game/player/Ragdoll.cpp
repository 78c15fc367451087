#include "game/player/Ragdoll.h"

#include "platform/animation/Animator.h"
#include "platform/animation/ProceduralRig.h"
#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace up {

namespace {
void CollectBodies(Transform& t, std::vector<Ref<Rigidbody>>& out) {
    for (Rigidbody* rb : t.gameObject().GetComponents<Rigidbody>()) out.emplace_back(rb);
    for (Transform* c : t.children()) CollectBodies(*c, out);
}
}  // namespace

void Ragdoll::Reflect(Reflector<Ragdoll>& r) {
    r.Field("ragdollBodies", &Ragdoll::ragdollBodies);
    r.Field("anim", &Ragdoll::anim);
}

void Ragdoll::Awake() {
    // With no list from content, the topmost body found becomes element 0, which GetHip returns as
    // the hip.
    if (ragdollBodies.empty()) CollectBodies(transform(), ragdollBodies);  // depth first, own object first
    if (!anim)
        if (Animator* a = GetComponent<Animator>()) anim = Ref<Animator>(a);
    SetRagdollState(false);
}

void Ragdoll::Setup(Animator* animator, bool ragdollOn) {
    if (!anim && animator) anim = Ref<Animator>(animator);
    SetRagdollState(ragdollOn);
}

// Passing false later makes the bodies kinematic and enables the animator, but restores neither
// the old parents nor the destroyed rigs.
void Ragdoll::SetRagdollState(bool state) {
    if (state) {
        transform().SetParent(nullptr, true);
        transform().SetLocalScale({1, 1, 1});
    }
    for (const Ref<Rigidbody>& ref : ragdollBodies) {
        Rigidbody* rb = ref.Get();
        if (!rb) continue;
        rb->isKinematic = !state;
        rb->useGravity = state;
        if (Collider* c = rb->GetComponent<Collider>()) c->SetEnabled(state);
    }
    if (anim) anim->SetEnabled(!state);
    if (!state) return;
    // The rig would keep posing the bodies against the simulation. Looked up
    // before the hip leaves the hierarchy below this object.
    for (ProceduralRig* rig : gameObject().GetComponentsInChildren<ProceduralRig>(true)) Destroy(rig);
    // From here the hip and whatever hangs below it are outside this object, so SetLayer, which
    // searches this object's children, has to run earlier to reach them.
    if (Rigidbody* hip = GetHip()) hip->transform().SetParent(nullptr, true);
}

void Ragdoll::Force(const Vector3& dir) {
    for (const Ref<Rigidbody>& ref : ragdollBodies)
        if (Rigidbody* rb = ref.Get()) rb->AddForce(dir, ForceMode::VelocityChange);
}

void Ragdoll::Velocity(const Vector3& dir) {
    if (Rigidbody* hip = GetHip()) hip->AddForce(dir, ForceMode::Impulse);
}

Rigidbody* Ragdoll::GetHip() const { return ragdollBodies.empty() ? nullptr : ragdollBodies.front().Get(); }

void Ragdoll::SetLayer(int layer) {
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true)) c->gameObject().layer = layer;
    // After the switch the hip hangs from the world root, no longer below this
    // object, so every body is set by itself too.
    for (const Ref<Rigidbody>& ref : ragdollBodies)
        if (Rigidbody* rb = ref.Get()) rb->gameObject().layer = layer;
}

}  // namespace up
