#include "game/flow/LevelManager.h"

#include "platform/core/Scene.h"

namespace up {

void LevelManager::Reflect(Reflector<LevelManager>& r) { r.Field("gameSceneIndex", &LevelManager::gameSceneIndex); }

void LevelManager::Awake() {
    if (instance) return;  // a second boot object does nothing
    isPrimary_ = true;
    instance = Ref<LevelManager>(this);
    gameObject().scene().DontDestroyOnLoad(&gameObject());
}

void LevelManager::Start() {
    if (isPrimary_) gameObject().scene().LoadScene(gameSceneIndex);
}

}  // namespace up
