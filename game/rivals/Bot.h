// One rival rider: a copy of a vehicle riding ahead of the player with a
// floating name-and-flag marker over it. It races in from its spawn point,
// then rides at its own speed; the player knocks it off by riding into it,
// and one still riding at the finish barrier falls over there.
#pragma once

#include <memory>
#include <string>

#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Image;
class Sprite;
class Text;
class Vehicle;

class Bot : public Component {
public:
    // Designer data.
    int coinReward = 15;            // 15, base coins for knocking this rider off (times Money.currentMultiplier)
    Ref<Transform> hud;             // world point of the floating marker above the rider
    Ref<Text> txt_Name;             // the rider's name on the marker
    Ref<Image> img_Icon;            // the rider's flag on the marker
    Ref<Image> bg, bgArrow;         // marker background and arrow, in the rider's colour; bgArrow's parent is the marker
    PrefabRef moneyPackage;         // coin burst dropped at a knock-off

    // State.
    float speed = 0;                // mph, the rider's own cruising speed
    bool isAlive = true;            // riding; false after a knock-off or fall-over
    float hudYPos = 0;              // marker's world height when set up

    void Update() override;

    // Dresses a new rider: vehicle copy of `v`, speed in mph, local x and z, flag and name.
    void Setup(Vehicle* v, float speed, float x, float z, const std::shared_ptr<Sprite>& icon, const std::string& name);
    // Rider and vehicle thrown off as physical bodies, coins, boost and reward
    // (see the twelve steps in the .cpp). Nothing when no longer alive.
    void KnockOff(bool useRagdoll, float playerXPos, bool dropCoins, float forwardForce, float sideForce);
    // A live rider at the finish barrier: thrown over the runway, no coins.
    void FallOver();
    // Run-in speed in mph at world z: speed x (1 - f x fullSpeedMultiplier),
    // f = InverseLerp(decelerationFinishZPos, spawnZPos, z).
    float RunInSpeed(float z) const;

    Vehicle* vehicle() const { return vehicle_.Get(); }
    float side() const { return side_; }

    static void Reflect(Reflector<Bot>& r);

private:
    void Drive();
    void SetBending();
    void HandOverToRoad();
    // The marker object: the parent of bgArrow.
    GameObject* MarkerObject() const;
    // Gives the vessel a convex hull body on the knocked-off layer, pushed by `velocityChange`.
    void ThrowVessel(const Vector3& velocityChange);

    Ref<Vehicle> vehicle_;          // the rider's own vehicle copy, a child of the rider
    float side_ = 0;                // -1 / +1: the side a knock-off throws it to; 0 until then
    Ref<Transform> m_;              // the dropped coin burst
    float spawnZPos = 0;            // z at which the rider appeared
    float decelerationFinishZPos = 20;  // 20, z by which the run-in has ended
    float fullSpeedMultiplier = 4;  // 4, strength of the run-in
    bool handedOver_ = false;

    static constexpr int kKnockedOffLayer = 14;
    static constexpr int kRivalLayer = 12;
    static constexpr float kRemoveBehindZ = -20;  // a live rider this far behind the player is removed
};

}  // namespace up
