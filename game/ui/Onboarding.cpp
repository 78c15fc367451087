#include "game/ui/Onboarding.h"

namespace up {

void Onboarding::Reflect(Reflector<Onboarding>& r) {
    r.Field("showOnboarding", &Onboarding::showOnboarding);
    r.Field("tutorial", &Onboarding::tutorial);
}

void Onboarding::Awake() { instance = Ref<Onboarding>(this); }
void Onboarding::Update() {}
void Onboarding::SetupOnboarding() {}
void Onboarding::EndOnboarding() {}
void Onboarding::DestroyOnboarding() {}

}  // namespace up
