// Plans, spawns and drives the rival riders of a level: three markers on the
// progress bar at set-up, and when the player passes a marker's distance a
// rider appears zStartPos ahead on a vehicle one or more steps below the
// player's, riding at a random fraction of the player's target speed.
#pragma once

#include <vector>

#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class BotIndicator;
class Vehicle;

class BotManager : public Component {
public:
    static inline Ref<BotManager> instance;

    // Designer data.
    PrefabRef botPrefab;                        // a Bot on its root
    Vector2 playerSpeedPercentRange{0.6f, 0.8f};  // rival speed as a fraction of the player's target speed
    float zStartPos = 80;                       // world units ahead of the player at which rivals appear
    // Rival vehicles by VehicleType value (0..23 used). When the content gives
    // none, the player's own vehicles (Movement.vehicles) are taken at set-up,
    // so rivals ride the very models the player unlocks.
    std::vector<Ref<Vehicle>> vehicles;
    PrefabRef indicatorPrefab;                  // a BotIndicator on its root

    // State.
    std::vector<Ref<BotIndicator>> botIndicators;  // markers whose rider has not come yet, by distance
    int knockedOffCount = 0;                       // rivals knocked off in this level

    void Awake() override;
    void Update() override;

    // Set-up step after the level length is known: places the three markers.
    void StartMethod();
    // The spawn rule's steps for the player's VehicleType value t and a draw
    // u in 0.2..0.7: m = u * t rounded to the nearest integer, halves to even.
    static int StepSpread(int t, float u);
    // k uniform in 1 .. m - 1 (Random), 1 when m <= 1.
    static int DrawStepsDown(int m);
    // clamp(t - k, 0, 23): a rival rides k steps below the player, never the last vehicle.
    static int RivalVehicleIndex(int t, int k);
    // Fractions of the level at which the three markers sit for a centre r.
    static std::vector<float> MarkerFractions(float r);

    static void Reflect(Reflector<BotManager>& r);

private:
    void CheckMarkers();
    void SpawnBot();
    Vehicle* VehicleTemplate(int index);

    static constexpr int kLastRivalVehicle = 23;  // rivals never ride the last vehicle
    static constexpr float kRoadShare = 0.8f;     // rivals keep 10 % of the road free at each edge
};

}  // namespace up
