// The first-run tutorial, and at every level the start step that builds the road.
#pragma once

#include "platform/content/Reflect.h"

namespace up {

class Onboarding : public Component {
public:
    static inline Ref<Onboarding> instance;

    bool showOnboarding = true;
    Ref<GameObject> tutorial;

    void Awake() override;
    void Update() override;

    void SetupOnboarding();
    void EndOnboarding();
    void DestroyOnboarding();

    static void Reflect(Reflector<Onboarding>& r);
};

}  // namespace up
