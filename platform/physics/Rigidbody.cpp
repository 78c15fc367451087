/*
 * Forwards body calls to the PhysicsWorld in world_, and answers from local state while that is
 * null. OnEnable registers the body with its scene's world; OnDisable and the destructor take it
 * out. Moves go through the transform instead, which the world reads when it syncs.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/content/Reflect.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace up {

Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(*this);
}

Vector3 Rigidbody::velocity() const { return world_ ? world_->Velocity(*this, false) : pendingVelocity_; }
Vector3 Rigidbody::angularVelocity() const { return world_ ? world_->Velocity(*this, true) : pendingAngularVelocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
    // Outside a world a non-kinematic body keeps the value, so velocity() returns it at once; a
    // kinematic one ignores it.
    if (world_) world_->SetVelocity(*this, v, false);
    else if (!isKinematic) pendingVelocity_ = v;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (world_) world_->SetVelocity(*this, w, true);
    else if (!isKinematic) pendingAngularVelocity_ = w;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    // Without a world the force is dropped, not stored as a velocity would be.
    if (world_) world_->AddForce(*this, force, mode, false);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (world_) world_->AddForce(*this, torque, mode, true);
}

// Changes the transform at once; the simulated body follows at the world's next sync.
void Rigidbody::MovePosition(const Vector3& position) { transform().SetPosition(position); }
void Rigidbody::MoveRotation(const Quaternion& rotation) { transform().SetRotation(rotation); }

Vector3 Rigidbody::worldCenterOfMass() const {
    // Outside a world the object's own position stands in for the centre of mass.
    return world_ ? world_->WorldCenterOfMass(*this) : transform().position();
}

bool Rigidbody::IsSleeping() const { return world_ && world_->IsSleeping(*this); }
void Rigidbody::Sleep() {
    if (world_) world_->SetSleeping(*this, true);
}
void Rigidbody::WakeUp() {
    if (world_) world_->SetSleeping(*this, false);
}

void Rigidbody::OnEnable() {
    if (!world_) PhysicsWorld::For(gameObject().scene()).Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    r.Field("mass", &Rigidbody::mass);
    r.Field("drag", &Rigidbody::drag);
    r.Field("angularDrag", &Rigidbody::angularDrag);
    r.Field("useGravity", &Rigidbody::useGravity);
    r.Field("isKinematic", &Rigidbody::isKinematic);
    r.Field("detectCollisions", &Rigidbody::detectCollisions);
    r.Field("constraints", &Rigidbody::constraints);
}

}  // namespace up
