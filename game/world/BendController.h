// Feeds the world shaders their bend every frame: the origin the road curves
// away from, the reference direction, the curvature, the flat margin ahead of
// the origin, the horizon wave and its scale. One per game scene. Manager
// holds the same curvature and margin for the few things lowered on the CPU
// (Manager.Bend); WorldBend bends a whole world point from what is published.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class BendController : public Component {
public:
    static inline Ref<BendController> instance;

    // Designer data.
    Ref<GameObject> curveOrigin;          // world position = origin of the bend; the flying rider after the launch
    Ref<GameObject> referenceDirection;   // its forward (+z) is the direction "ahead"
    float curvature = 0;                  // 0, published x 1e-5: drop per square world unit beyond the margin
    float xScale = 1;                     // 1, sideways sway of the horizon wave per unit of drop
    float zScale = 1;                     // 1, published as "_Scale".z (the built-in shaders do not read it)
    float flatMargin = 0;                 // 0, world units ahead of the origin that stay flat
    float horizonWaveFrequency = 0;       // 0, radians per world unit of the horizon wave

    void Awake() override;
    // Looks up the six shader property ids.
    void Start() override;
    // Publishes "_CurveOrigin", "_ReferenceDirection", "_Scale", "_Curvature",
    // "_FlatMargin" and "_HorizonWaveFrequency", in that order.
    void Update() override;

    static void Reflect(Reflector<BendController>& r);

private:
    int curveOriginId_ = -1, referenceDirectionId_ = -1, curvatureId_ = -1;
    int scaleId_ = -1, flatMarginId_ = -1, horizonWaveFrequencyId_ = -1;
    Vector3 scale_{0};  // x and z from xScale and zScale every frame; y stays 0
};

}  // namespace up
