// The view's reaction to treadmills: shifts the camera rig along a set
// direction and widens the field of view while a strip pushes the speed, then
// lets both settle; shows the speed-line particles while a boost or a strong
// push lasts. Stops taking treadmill input after the launch.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Camera;
class ParticleSystem;

class Boost : public Component {
public:
    static inline Ref<Boost> instance;

    bool useSpeedLines = true;                  // true, speed lines are used at all
    AnimationCurve activationCurve = AnimationCurve::Linear(0, 0, 1, 1);  // straight line, |currentValue| -> shift fraction
    Vector2 overallMultiplier{1, 1};            // (1, 1), shift length for positive / negative values, world units
    float upAdjustSpeed = 3;                    // 3, rate per second away from rest
    float downAdjustSpeed = 1.5f;               // 1.5, rate per second back toward rest
    float treadmillAmount = 1;                  // 1, target value per unit of treadmill factor
    Ref<GameObject> speedLines;                 // the speed-line effect object
    Ref<Camera> cam;                            // camera whose field of view follows currentValue
    Vector3 centerPos{0, 0, 0};                 // origin, the rig's rest position in the world
    Vector3 shiftDir{0, 0, 1};                  // +z, direction of the shift (normalised in use)
    Vector2 fovRange{60, 70};                   // (60, 70), field of view in degrees at currentValue 0 and 1

    float currentValue = 0;                     // present strength (negative on backward strips)
    float desiredValue = 0;                     // strength it moves toward
    float baseDesiredValue = 0;                 // strength the current treadmill contact asks for
    bool speedLinesActiveFromManualBoost = false;

    void Awake() override;
    void Start() override;
    // The treadmill reaction: strength toward its target, rig shift and field of view.
    void Update() override;

    // Speed lines active exactly when a manual boost wants them or `b`.
    void UpdateSpeedLines(bool b);
    // Stops taking treadmill input; the effect settles to rest.
    void DisableBoosts();

    static void Reflect(Reflector<Boost>& r);

private:
    void TakeTreadmillInput();
    void MoveTowardDesired(float dt);
    void PlaceRig();

    float lastTreadmillFactor = 0;  // last non-zero treadmill factor
    bool canAddBoosts = true;
};

}  // namespace up
