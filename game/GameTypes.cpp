#include "game/GameTypes.h"

#include "game/demo/TemplateSpawner.h"
#include "game/flow/LevelManager.h"
#include "platform/content/Reflect.h"

namespace up {

void RegisterGameTypes() {
    RegisterType<LevelManager>("LevelManager");
    RegisterType<TemplateSpawner>("TemplateSpawner");
    RegisterType<LineMover>("LineMover");
}

}  // namespace up
