// Joint: ties the Rigidbody on this object to `connectedBody` (or to a fixed
// point of the world when that is empty). The joint's frame is `anchor` and
// `axis` in this object's local space; where that frame sits on the connected
// body is taken from the poses at the moment the joint is first made, so a
// template's rest pose is the joint's rest pose.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace up {

class PhysicsWorld;
class Rigidbody;
template <class T> class Reflector;

class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;   // default none: fixed to the world; once its body is destroyed the joint breaks
    Vector3 anchor{0, 0, 0};        // default origin, local units
    Vector3 axis{1, 0, 0};          // default x, local direction (normalised when used)
    bool enableCollision = false;   // default false: the two bodies pass through each other

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Joint>& r);

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int slot_ = -1;
};

}  // namespace up
