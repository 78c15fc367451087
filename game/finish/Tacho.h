// The tachometer of the final screen: a needle swinging over zones worth x2
// to x5. A rewarded video stops it and multiplies both rewards of the level
// by the zone it stopped in, then the next level loads.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Text;

class Tacho : public Component {
public:
    static inline Ref<Tacho> instance;

    // Designer data.
    AnimationCurve speedCurve = AnimationCurve::Linear(0, 0, 1, 1);  // needle phase 0..1 -> gauge value 0..1
    float speedMultiplier = 1;        // 1, needle legs (0 to 1 or back) per second
    Vector3 thresholds{0.3f, 0.6f, 0.85f};  // gauge values where x3 ends, x4 begins and x5 begins
    Vector2 arrowRotRange{90, -90};   // needle angle (degrees about local z) at gauge 0 and at gauge 1
    Ref<GameObject> arrow;            // the needle
    Ref<Text> txt_currentMultiplier;  // "Get N <sprite=0>" under the gauge

    // State.
    bool isTurning = false;
    float progress = 0;  // needle phase 0..1

    void Awake() override;
    void Update() override;

    // Starts the needle at its gauge-0 angle.
    void StartTurning();
    // The gauge's video button: stops the needle and asks for a video; a
    // success pays (m - 1) more of both rewards and leaves the level.
    void But_MultiplierRV();
    // The zone under the needle: 2 below thresholds.x, 3 up to thresholds.y,
    // 4 up to thresholds.z, 5 from there (the bounds count as the higher zone).
    int GetTachoMultiplier() const;
    static int MultiplierFor(float gauge, const Vector3& thresholds);

    static void Reflect(Reflector<Tacho>& r);

private:
    void OnMultiplierRVResult(bool success);
};

}  // namespace up
