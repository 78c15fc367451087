// A coin on the road. Still and unlit in normal play; spins and pulses its
// "_Bloom" glow during coin frenzy; flies to the player with the magnet.
// Popout is the pick-up: sound, popup, sparkle, gone.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Material;
class MeshRenderer;

class Coin : public Component {
public:
    PrefabRef sparkleEffect;       // left behind at the pick-up, with no parent
    Ref<MeshRenderer> mr;
    float rotationSpeed = 180;     // degrees per second of spin during coin frenzy
    float glowSpeed = 1.5f;        // glow pulses per second during coin frenzy
    float glowIntensity = 1.5f;    // glow peak above the resting value 1
    Vector2 magnetDist{4, 25};     // x: sideways, y: along the road, distance of the magnet's reach
    float magnetSpeed = 2;         // per second, pull progress from 0 to 1
    AnimationCurve magnetCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);  // pull progress -> fraction of the way

    void Start() override;
    void Update() override;

    // The player's trigger touched the coin.
    void Popout();

    static void Reflect(Reflector<Coin>& r);

private:
    void MagnetPull();
    void SpinAndGlow();
    void SetBloom(float value);

    float progress_ = 0;
    Vector3 magnetStartPos_{0, 0, 0};
    bool setStartPoint_ = false;
    std::vector<std::shared_ptr<Material>> mats_;  // the renderer's own instances, from the first frame
    bool turned_ = true;   // may stand turned (placed or spun in coin frenzy) until straightened
    float bloom_ = -1;     // the "_Bloom" the materials were last given; -1 before the first
};

}  // namespace up
