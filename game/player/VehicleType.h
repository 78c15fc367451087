// The 25 vehicles in the order the player unlocks them. The value is the
// vehicle's index: saved under "CurrentVehicle", the position of the player's
// child vehicle, and (plus 1) the vehicle number of the analytics events. The
// name text keys the per-vehicle saved values ("<Name>VisualChangeIndex").
#pragma once

#include "platform/core/Enum.h"

namespace up {

UPSHIFT_ENUM(VehicleType,
             Humanoid, Hoverboard, RollerSkates, Skateboard, Segway, Bicycle, Scooter, Quad, Monowheel,
             SmallCar, Motorcycle, Jetpack, SportsCar, F1RaceCar, NormalHeli, SmallPlane, RocketBike,
             ApacheHeli, RocketCar, HoverCar, FighterJet, StealthBomber, UFO, Rocket, FuturisticJet)

inline constexpr int kVehicleTypeCount = 25;

}  // namespace up
