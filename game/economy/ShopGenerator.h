// Builds the run's row of upgrade buttons for the vehicle being ridden: the
// multiplier button first (the one in the scene, kept across rebuilds), one
// upgrade button per upgrade of the vehicle, then the next vehicle's unlock
// (the colour button on the last vehicle), centred on the upgrade area.
// Rebuilt at every vehicle switch.
#pragma once

#include <vector>

#include "game/flow/EffectPos.h"
#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Button;
class MultiplierButton;
class Vehicle;
class VehicleButton;
class VehicleStage;

class ShopGenerator : public Component {
public:
    static inline Ref<ShopGenerator> instance;

    // Designer data.
    float buttonDist = 270;          // interface units between neighbouring button centres
    float buttonYPos = 0;            // y of the row inside its stage, interface units
    Ref<GameObject> parent;          // the upgrade area; stages are built in it (shown during the run)
    Ref<MultiplierButton> multiButton;
    PrefabRef stagePrefab;
    PrefabRef vButtonPrefab, sButtonPrefab, cButtonPrefab;

    // State.
    Ref<VehicleStage> currentStage;           // the stage built last
    Ref<VehicleButton> currentVehicleButton;  // the unlock of the last stage that had one
    std::vector<Ref<Button>> currentRow;      // the buttons of the row built last, left to right

    void Awake() override;

    // A new stage with the row for `v`; the earlier rows' buttons go (at the end of the frame).
    void GenerateShopForVehicle(Vehicle* v);
    // A successful upgrade video with placement `s`: every upgrade button of
    // the current stage whose placement matches gains a level for free.
    void UpdateButtonsAfterRV(const std::string& s);
    // Slot of button `index` of a row of `count`.
    static EffectPos EffectPosFromCountAndIndex(int count, int index);
    // x of button `index` in a row of `count` centred on 0, `dist` apart.
    static float ButtonX(int count, int index, float dist);

    static void Reflect(Reflector<ShopGenerator>& r);

private:
    std::vector<Button*> CreateButtons(Vehicle& v, VehicleStage& stage);
    void SetButtonPositions(const std::vector<Button*>& buttons);
};

}  // namespace up
