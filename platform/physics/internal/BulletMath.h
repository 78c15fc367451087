// Conversions between our maths types and Bullet's. Private to the physics
// module: only its .cpp files include it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/Transform.h"
#include "platform/core/Types.h"

namespace up::bt {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return glm::normalize(Quaternion(q.w(), q.x(), q.y(), q.z())); }
inline btTransform MakeTransform(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }
// World pose of a transform without its scale.
inline btTransform PoseOf(const Transform& t) { return MakeTransform(t.position(), t.rotation()); }

inline bool NearlySame(const btTransform& a, const btTransform& b, float eps = 1e-5f) {
    if ((a.getOrigin() - b.getOrigin()).length2() > eps * eps) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < eps;
}

}  // namespace up::bt
