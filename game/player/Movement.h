// The player controller: one scene object carrying every vehicle of the
// player as its children. Turns the one-finger drag into the current
// vehicle's x and yaw, switches vehicles, dispatches the player's trigger
// contacts by tag, detects the finish barrier and launches the rider, ends
// the flight, and answers the treadmill test. The player never moves
// forward: the road moves toward it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/player/VehicleType.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Chest;
class Collider;
class Material;
class ParticleSystem;
class Vehicle;

class Movement : public Component {
public:
    static inline Ref<Movement> instance;
    // Vehicle ridden instead of the saved "CurrentVehicle" (the program's
    // --vehicle flag); read by VehicleSetup, never written to the save.
    static inline std::optional<VehicleType> vehicleOverride;
    // Sets vehicleOverride from a VehicleType name ("Skateboard"); false with a
    // one-line `error` listing the names, and nothing set, for any other text.
    static bool SetVehicleOverride(const std::string& name, std::string& error);

    // Tuning (content).
    float steeringAmount = 6;   // 6, world units of sideways travel a full-width drag asks for
    float steeringSpeed = 10;   // 10, rate per second at which x follows its target
    float lookAmount = 2.5f;    // 2.5, yaw degrees per world unit per second of sideways speed
    float lookSpeed = 8;        // 8, rate per second at which the yaw follows its target
    int rampCoinReward = 10;    // 10, base coins of a ramp jump (paid on landing)
    int treadmillLayer = 1 << 9;  // layer 9 (Treadmill), physics layer mask the treadmill ray hits
    Ref<Animator> anim;         // receives the boost triggers "BoostIn" / "BoostOut"
    Ref<ParticleSystem> fx_Transformation;  // plays where a newly unlocked vehicle appears
    float zOffset = 0;          // 0, local z of the vehicle while it can move
    AnimationCurve launchForceActivationCurve = AnimationCurve::Linear(0, 0, 1, 1);  // straight line, speed fraction -> launch strength fraction
    std::shared_ptr<Material> selectedMaterial;  // the rider's skin, applied to every enabled vehicle

    // Run-time state.
    std::vector<Ref<Vehicle>> vehicles;  // Vehicle of each direct child, in child order
    Ref<Vehicle> currentVehicle;
    bool canMove = true;        // false while a powerup offer holds the ride
    bool isFlying = false;      // from the launch until the rider rests
    float timeAtLaunch = 0;     // seconds of game time; written by Vehicle::Launch
    bool hasMagnetPowerup = false, hasSpeedPowerup = false, hasCoinFrenzyPowerup = false;
    Ref<Chest> lastPassedChest; // chest of the last multiplier tile crossed in flight

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    // Enables vehicleOverride when set, else the vehicle saved under "CurrentVehicle" (default 0).
    void VehicleSetup();
    // Switches to the child vehicle of type `t` (see the eight steps in the .cpp).
    void EnableVehicle(VehicleType t);
    // Since the press: moved more than 1 % of the screen width, or held more
    // than 0.5 s. Does not test that the finger is still down. Asked in the
    // frame the finger goes down (before this controller's Update), it takes
    // that press first, so the answer is never about the previous press.
    bool MovedFingerWhileHolding();
    // Current vehicle's type + 1, or 1 without a vehicle.
    int GetCurrentVehicleNumber() const;
    // Price of the next vehicle unlock (for offline earnings).
    float GetVehicleCost() const;
    // +1 on a forward treadmill strip, -1 on a backward one, else 0.
    float GetTreadmillFactor() const;
    // Plays fx_Transformation where the current vehicle stands.
    void Effect();
    // Finish barrier reached: stop the road and launch the rider.
    void CollideBarrier();
    // Starts the current vehicle's skid lines for `time` seconds, if it has any.
    void ShowSkidlines(float time);

    // Animation-event form of ShowSkidlines: the event's text parameter holds the seconds.
    void ShowSkidlinesEvent(const std::string& seconds);

    // Launch force for an actual speed: Lerp(120, 700, curve(InverseLerp(10, 0.8 x maxWorldSpeed, speed))).
    float LaunchForce(float actualSpeed, float maxWorldSpeed) const;
    // Degrees wrapped into -180..180 (non-finite gives 0).
    static float WrapDegrees(float deg);

    static void Reflect(Reflector<Movement>& r);

private:
    void RecordPress();
    void SteerAndLook();
    void CheckFlightEnd();
    void OnCoin(GameObject& coin);
    void OnPickup(GameObject& touched);
    void OnRamp(GameObject& ramp);
    void OnBot(GameObject& bot);

    float xPosAtFingerDown = 0;  // world x of the vehicle when the finger went down
    float fingerDownPos = 0;     // pointer x in pixels at the press
    bool isHolding = false;      // held and not over a blocking interface element, this frame
    float lastXPos = 0;          // local x of the vehicle at the end of the previous frame
    float screenWidth = 1;       // pixels, read when created
    float timeAtDown = 0;        // seconds of game time at the press
    long long pressFrame = -1;   // Time::frameCount of the press last recorded
    double restingSince = -1;    // game time at which the flying rider came to rest (-1 = moving)
    float lastHipFall_ = 0;      // vertical speed of the flying rider's hip last frame (units/s)
    double lastBounceTime_ = -1; // game time of the last bounce sound
};

}  // namespace up
