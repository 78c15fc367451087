#include "game/economy/VehicleButton.h"

#include "game/flow/Haptics.h"
#include "game/flow/Manager.h"
#include "game/flow/SaveKeys.h"
#include "game/player/Movement.h"
#include "game/player/Speed.h"
#include "game/player/Vehicle.h"
#include "platform/app/Platform.h"
#include "platform/content/Reflect.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace up {

void VehicleButton::Reflect(Reflector<VehicleButton>& r) {
    r.Base<Button>();
    r.Field("type", &VehicleButton::type);
    r.Field("cost", &VehicleButton::cost);
}

void VehicleButton::Awake() {
    // One purchase per vehicle after the first: at most one count per vehicle type.
    currentLevel = ReadSavedCount(SaveKeys::kVehicle, 1, 1, kVehicleTypeCount);
}

void VehicleButton::Setup(const VehicleButtonConfig& config) {
    if (img_Icon && config.icon) img_Icon->sprite = config.icon;
    cost = config.cost;
    type = config.type;
}

void VehicleButton::Start() {
    if (Manager::instance) baseColor = Manager::instance->buttonColor;
    Button::Start();
}

void VehicleButton::UpdateUI() {
    Button::UpdateUI();
    int number = Movement::instance ? Movement::instance->GetCurrentVehicleNumber() : 1;
    if (txt_Effect) txt_Effect->text = "Lvl " + std::to_string(number);
}

void VehicleButton::Buy() {
    // The count is stored before the purchase runs: the purchase rebuilds the
    // row, and the next vehicle button reads the count when it is created.
    currentLevel += 1;
    if (Platform::store) Platform::store->SetInt(SaveKeys::kVehicle, currentLevel);
    Button::Buy();
    if (Manager::instance) Manager::instance->ButtonClickSound();
}

void VehicleButton::Unlock() {
    Button::Unlock();
    Movement* movement = Movement::instance.Get();
    if (movement) movement->Effect();
    if (Manager::instance) Manager::instance->ButtonClickSound();
    if (Haptics::instance) Haptics::instance->Haptic(HapticKind::Success);
    if (movement) movement->EnableVehicle(type);  // destroys this button at the end of the frame
    if (movement && movement->currentVehicle) movement->currentVehicle->Glow();
    if (Speed::instance) {
        Speed::instance->SpeedDisplayGlow();
        Speed::instance->IncreaseSpeed(false);
    }
    if (Platform::store) Platform::store->SetInt(SaveKeys::kCurrentVehicle, int(type));
    UpdateUI();
}

}  // namespace up
