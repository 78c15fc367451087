// Places the level's powerup gates, runs the offer popup of a paid gate,
// switches the powerup effects on (until the finish line) and lays out their
// icons in a column on the in-game interface.
#pragma once

#include <memory>
#include <vector>

#include "game/powerups/PowerupType.h"
#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace up {

class Animator;
class Pickup;
class PowerupIndicator;
class Text;

class PowerupManager : public Component {
public:
    static inline Ref<PowerupManager> instance;

    // Designer data.
    float topPos = -300;                 // anchored y of the first icon, interface units below the top
    float dist = 130;                    // vertical step between icons, interface units
    std::vector<Color> colors;           // ring colours of Speed, Magnet, Coin
    std::vector<SpritePtr> icons;        // icons of Speed, Magnet, Coin
    PrefabRef indicatorPrefab;           // a PowerupIndicator
    std::vector<PrefabRef> gatePrefabs;  // one Pickup template per PowerupType, in enum order
    Ref<Animator> uiAnim;                // the popup's animator; its object is the popup
    Ref<Text> txt_PopupTitle;
    Ref<GameObject> buttonOverlay;       // covers the video button while no video is available

    // State.
    std::vector<Ref<PowerupIndicator>> indicators;  // in creation order
    Ref<Pickup> currentGate;                        // the gate collected last

    void Awake() override;

    // Set-up step after the start segments exist: a free Rainbow gate when
    // "SpawnFreeBoost" is 1, the level's usual gates otherwise.
    void StartMethod();
    // Places this level's gates once; nothing once the finish segment exists.
    void SpawnGates(bool free);
    // Reached through Pickup::Collide.
    void CollectPowerup(Pickup* gate);
    void ShowPopup();
    // The popup's video button: a "PowerupActivation" video, only when one is available.
    void But_Activate();
    void But_Deny();
    // Switches an effect on after `delay` seconds (a timed sequence) and adds its icon(s).
    void ApplyActivation(PowerupType type, float delay);
    void SetEffectFromType(PowerupType type, bool b);
    // At the finish line: every icon goes and every effect ends.
    void RemoveAllEffects();
    // The next level's gate is a free Rainbow gate.
    void SpawnFreeNextLevel();

    // The offer popup is showing (from ShowPopup until it closes).
    bool PopupOpen() const { return popupOpen_; }
    bool gatesSpawned() const { return gatesSpawned_; }
    // The gates placed in this level (entries read empty once a gate is gone).
    const std::vector<Ref<Pickup>>& gates() const { return gates_; }
    // Names of the powerups activated in this level, in order ("Speed", "Rainbow" ...).
    const std::vector<std::string>& activated() const { return activated_; }

    static void Reflect(Reflector<PowerupManager>& r);

private:
    void GenerateGate(float z, bool free, bool rainbow, int typeIndex);
    void ClosePopup(bool accepted, float delay);
    void ContinueMoving();
    void UpdatePositions();
    Coroutine ActivationRoutine(PowerupType type, float delay);
    void AddIndicator(int effectIndex);

    bool gatesSpawned_ = false;
    bool popupOpen_ = false;
    std::vector<std::string> activated_;
    std::vector<Ref<Pickup>> gates_;
};

}  // namespace up
