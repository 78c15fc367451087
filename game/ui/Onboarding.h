// The first-run tutorial, and at every level the start step that builds the
// road. On the first launch the tutorial overlay shows over the standing
// player and the first drag starts the run; later it removes itself.
#pragma once

#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Onboarding : public Component {
public:
    static inline Ref<Onboarding> instance;

    bool showOnboarding = true;  // true, the tutorial may be shown at all
    Ref<GameObject> tutorial;    // the tutorial overlay

    void Awake() override;
    // Menu showing: remove; otherwise a held drag ends the tutorial.
    void Update() override;

    // Stops the world, stands the vehicle, builds the road, shows the tutorial or the menu.
    void SetupOnboarding();
    // Starts the tutorial run, stores "OnboardingShown" = "True", removes the tutorial.
    void EndOnboarding();
    // Destroys the overlay and this component.
    void DestroyOnboarding();

    static void Reflect(Reflector<Onboarding>& r);
};

}  // namespace up
