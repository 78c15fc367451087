#include "game/finish/Goal.h"

#include "game/flow/Manager.h"
#include "game/ui/UIManager.h"
#include "game/world/World.h"
#include "platform/app/Platform.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace up {

void Goal::Reflect(Reflector<Goal>& r) {
    r.Base<Segment>();
    r.Field("barrier", &Goal::barrier);
    r.Field("ledges", &Goal::ledges);
    r.Field("waters", &Goal::waters);
    r.Field("runway", &Goal::runway);
    r.Field("returnToMenuDelay", &Goal::returnToMenuDelay);
}

void Goal::Awake() { instance = Ref<Goal>(this); }

void Goal::Start() {
    // The finish takes on the look of the current environment's segments.
    Segment* look = World::instance ? World::instance->prefab.Get() : nullptr;
    if (!look) return;
    auto copy = [](const Ref<MeshRenderer>& from, const Ref<MeshRenderer>& to) {
        if (from && to && from->sharedMaterial()) to->SetSharedMaterial(from->sharedMaterial());
    };
    for (auto& l : ledges) copy(look->mrLedge, l);
    for (auto& w : waters) copy(look->mrWater, w);
    copy(look->mrRoad, runway);
}

void Goal::Update() {
    // Acts once: the goal stays below z = 0 for the rest of the level.
    if (transform().position().z < 0 && Manager::instance && !Manager::instance->levelCompleted) CrossFinishLine();
}

bool Goal::IsPastBarrier(float z) const {
    const Transform& b = barrier ? barrier->transform() : transform();
    return z >= b.position().z;
}

float Goal::GetMultiplierStartPos() const {
    const Transform& b = barrier ? barrier->transform() : transform();
    return AdjustPos(b.position().z);
}

void Goal::CrossFinishLine() {
    Manager::instance->levelCompleted = true;
    if (UIManager::instance) UIManager::instance->SetShopScreen(false);
    if (World::instance) {
        World::instance->Confetti();
        World::instance->SaveTotalMilesTraveled();
    }
    EndLevelWithoutLaunch();
}

void Goal::EndLevelWithoutLaunch() {
    if (World::instance) {
        World::instance->isMoving = false;
        World::instance->IncreaseLevel();
    }
    Platform::levelsCompleted += 1;
    Invoke(&Goal::ReturnToMenu, returnToMenuDelay);
}

void Goal::ReturnToMenu() {
    if (Manager::instance)
        Manager::instance->ToMenuAfterRV();
    else
        gameObject().scene().LoadScene(1);
}

}  // namespace up
