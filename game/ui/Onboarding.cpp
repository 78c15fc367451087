#include "game/ui/Onboarding.h"

#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/player/Vehicle.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/input/Pointer.h"
#include "platform/storage/KeyValueStore.h"

namespace up {

void Onboarding::Reflect(Reflector<Onboarding>& r) {
    r.Field("showOnboarding", &Onboarding::showOnboarding);
    r.Field("tutorial", &Onboarding::tutorial);
}

void Onboarding::Awake() { instance = Ref<Onboarding>(this); }

void Onboarding::Update() {
    // 1. Every launch after the first shows the menu: the tutorial goes on its first frame.
    if (UIManager::instance && UIManager::instance->MenuActive()) {
        DestroyOnboarding();
        return;
    }
    // 2. The tutorial waits for a drag (or a long hold).
    if (Pointer::held && Movement::instance &&
        Movement::instance->MovedFingerWhileHolding())
        EndOnboarding();
}

void Onboarding::SetupOnboarding() {
    World* world = World::instance.Get();
    UIManager* ui = UIManager::instance.Get();
    // 1. Stopped world, standing rider, no upgrade area.
    if (world) world->isMoving = false;
    if (Movement::instance && Movement::instance->currentVehicle)
        Movement::instance->currentVehicle->StartStanding(false);
    if (ui) ui->SetShopScreen(false);
    // 2. First launch: the tutorial over the designer's start segments.
    std::string shown = Platform::store ? Platform::store->GetString(SaveKeys::kOnboardingShown, "False") : "False";
    if (showOnboarding && shown == "False") {
        if (world) world->GenerateStartSegments(true);
        if (ui) ui->EnableGameUI();
        if (tutorial) tutorial->SetActive(true);
        return;
    }
    // 3. Otherwise the menu over fresh segments; the world stays stopped.
    if (ui) ui->EnableMenuUI(false, {});
    if (tutorial) tutorial->SetActive(false);
    if (ui) ui->SetShopScreen(false);
    if (world) world->GenerateStartSegments(false);
}

void Onboarding::EndOnboarding() {
    if (Manager::instance) Manager::instance->StartGame();
    if (Platform::store) Platform::store->SetString(SaveKeys::kOnboardingShown, "True");
    DestroyOnboarding();
}

void Onboarding::DestroyOnboarding() {
    Scene& scene = gameObject().scene();
    if (tutorial) scene.Destroy(tutorial.Get());
    scene.Destroy(this);
}

}  // namespace up
