// Takes over the camera when the rider is launched at the finish: detaches
// the camera object and follows the flying hip in the physics step, rising
// and widening its view the higher the rider flies. Once the rider is down on
// the runway it frames the rider together with the tile that pays (its label
// included), so the reward the end screen names is the one last seen.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Rigidbody;

class CameraFollow : public Component {
public:
    static inline Ref<CameraFollow> instance;

    float adjustSpeed = 3;  // 3, rate per second at which the camera closes in on its goal
    float sideFollow = 0;   // 0, share (0..1) of the rider's sideways offset the camera takes; 0 keeps it over the road's centre line
    float settleHeight = 1.5f;  // 1.5, hip height (world units) under which a rider over the runway counts as down
    float settleMargin = 2;     // 2, world units the framing point stays short of the nearer of the rider and the paying tile's label

    void Awake() override;

    // Starts following `target` (the rider's hip); keeps the present offset.
    void StartFollow(Rigidbody* target);
    bool IsFollowing() const { return isFollowing; }
    // One follow step of `dt` seconds (run after every physics step while following).
    void FollowStep(float dt);

    static void Reflect(Reflector<CameraFollow>& r);

private:
    // The point the camera keeps its offset to: the hip in flight; down on the
    // runway, a point short of both the hip and the paying tile's label, between them sideways.
    Vector3 FramingPoint(const Vector3& hip) const;

    bool isFollowing = false;
    bool listening = false;            // registered with the physics step
    Vector3 offset{0, 0, 0};           // camera minus rider position at the launch
    Ref<Rigidbody> target;
    float minHeight = 3.5f;            // lowest camera height
    float baseMult = 1.3f;             // offset scale on the ground
    float offsetHeightMult = 2;        // extra offset scale at full height
    Vector2 heightRangeMult{0, 65};    // rider heights mapped to height fraction 0 and 1
    Vector2 fovRangeMult{30, 40};      // field of view (degrees) at height fraction 0 and 1
};

}  // namespace up
