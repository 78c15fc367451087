// Builds the row of upgrade buttons for the current vehicle.
#pragma once

#include "platform/content/Reflect.h"

namespace up {

class Vehicle;
class VehicleButton;
class MultiplierButton;

class ShopGenerator : public Component {
public:
    static inline Ref<ShopGenerator> instance;

    Ref<GameObject> parent;                   // container of the buttons, shown during the run
    Ref<VehicleButton> currentVehicleButton;  // the unlock button of the current row
    Ref<MultiplierButton> multiButton;

    void Awake() override;
    void GenerateShopForVehicle(Vehicle* vehicle);

    static void Reflect(Reflector<ShopGenerator>& r);
};

}  // namespace up
