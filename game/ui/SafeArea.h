// Keeps an interface panel inside the vertical safe area of the screen
// (notches, rounded corners, system bars), recomputed every frame.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class CanvasScaler;

class SafeArea : public Component {
public:
    Ref<CanvasScaler> scaler;  // the canvas's scaler: pixels per interface unit

    void Update() override;
    // Insets the panel's bottom and top edges by the unsafe bands, in interface units.
    void ApplyVerticalSafeArea();

    float bottomUnits() const { return bottomUnits_; }
    float topUnits() const { return topUnits_; }

    static void Reflect(Reflector<SafeArea>& r);

private:
    float bottomUnits_ = 0;
    float topUnits_ = 0;
};

}  // namespace up
