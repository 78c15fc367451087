#include "game/flow/LevelManager.h"

#include "game/flow/GameSettings.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/services/AdService.h"

namespace up {

void LevelManager::Reflect(Reflector<LevelManager>& r) { r.Field("gameSceneIndex", &LevelManager::gameSceneIndex); }

void LevelManager::Awake() {
    if (instance) return;  // a second boot object does nothing
    isPrimary_ = true;
    instance = Ref<LevelManager>(this);
    gameObject().scene().DontDestroyOnLoad(&gameObject());
    // The service checks the key's form itself and logs it masked; it is never logged here.
    if (Platform::ads) Platform::ads->Initialize(GameSettings::Text("adAppKey"));
}

void LevelManager::Start() {
    if (isPrimary_) gameObject().scene().LoadScene(gameSceneIndex);
}

}  // namespace up
