// Collider: the shape of an object for contacts, triggers and queries. A
// collider with an enabled Rigidbody on its object or a parent moves with that
// body (solid colliders become parts of the body's shape); one without is
// static and follows its object when the object is moved. The object's layer
// decides what it touches (PhysicsSettings) and which queries see it.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/AABox.h"
#include "platform/physics/ColliderGeometry.h"

namespace up {

class PhysicsWorld;
class Rigidbody;
template <class T> class Reflector;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;  // default false: solid; true: reports overlaps (OnTriggerEnter), never pushes

    // The nearest enabled Rigidbody on this object or its parents, or null.
    Rigidbody* attachedRigidbody() const;
    // World box around the shape; empty (size 0 at the object) when the
    // collider is not in the world (disabled, inactive, no shape).
    AABox bounds() const;
    // World box around the shape where its object stands now, worked out
    // from geometry() and the transform as the physics world places the
    // shape, but without syncing or asking it: for cheap "could it be near"
    // checks. Holds bounds() (it may be larger: it boxes a turned box),
    // except under shear (a turned child of an unevenly scaled parent),
    // which the world's shapes cannot follow either.
    AABox ShapeBounds() const;

    virtual ColliderGeometry geometry() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<Collider>& r);

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int slot_ = -1;
};

}  // namespace up
