// Axes along and about which a rigid body may not move, in world space.
// Content: "constraints": {"freezePositionX": true}.
#pragma once

namespace up {

template <class T> class Reflector;

struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    bool operator==(const RigidbodyConstraints&) const = default;
    static void Reflect(Reflector<RigidbodyConstraints>& r);
};

}  // namespace up
