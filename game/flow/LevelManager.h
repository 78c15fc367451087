// The boot scene's only object: survives every scene load, starts the
// advertising service once per application start and loads the game scene.
#pragma once

#include "game/ads/AdCounts.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class LevelManager : public Component {
public:
    static inline Ref<LevelManager> instance;

    bool firstLevelInSession = true;  // false once the player has left a level
    int gameSceneIndex = 1;           // 1, the scene that holds one level
    AdCounts unreportedAds;           // ads not yet on a report line, kept over the scene load by Ads

    // The first one created: kept through scene loads, fills instance and
    // initialises the ad service with settings' "adAppKey". Later ones do nothing.
    void Awake() override;
    // First frame: loads the game scene.
    void Start() override;

    static void Reflect(Reflector<LevelManager>& r);

private:
    bool isPrimary_ = false;
};

}  // namespace up
