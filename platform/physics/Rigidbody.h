// Rigidbody: makes its object (and the colliders on it and its children that
// have no nearer body) one simulated body. Dynamic bodies are moved by the
// physics step and written back to their transform; kinematic bodies follow
// their transform (or MovePosition) and push dynamic ones. Field changes take
// effect at the next step, or at once when one of the methods below is used.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"

namespace up {

class PhysicsWorld;
template <class T> class Reflector;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass = 1;             // default 1, kilograms, > 0
    float drag = 0;             // default 0, linear damping per second (0 = none)
    float angularDrag = 0.05f;  // default 0.05, angular damping per second
    bool useGravity = true;     // default true: the world's gravity pulls it
    bool isKinematic = false;   // default false: simulated; true: follows its transform
    bool detectCollisions = true;  // default true; false: no contacts, no trigger calls
    RigidbodyConstraints constraints;  // default none frozen

    // World velocity, metres per second. Setting it on a kinematic body does
    // nothing; frozen axes stay zero.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    // World angular velocity, radians per second.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // Kinematic bodies ignore forces. See ForceMode for the units.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Moves the body to a world position/rotation at the next step; a
    // kinematic body sweeps there and pushes what is in its way.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // The centre of mass in world space (from the solid colliders' volumes).
    Vector3 worldCenterOfMass() const;

    // A sleeping body is not simulated until something wakes it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Rigidbody>& r);

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int slot_ = -1;
    // Velocities kept while the body is not in a world.
    Vector3 pendingVelocity_{0, 0, 0};
    Vector3 pendingAngularVelocity_{0, 0, 0};
};

}  // namespace up
