// One powerup gate on the road: a floating arch on the left or right half,
// hung under a road segment so that it scrolls (and bends) with the road.
// Riding through it collects it; a rainbow gate cycles its hue.
#pragma once

#include <memory>

#include "game/powerups/PowerupType.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Image;
class Material;
class MeshRenderer;

class Pickup : public Component {
public:
    // Designer data (each template fixes its type).
    float rainbowSpeed = 0.5f;          // hue cycles per second of a rainbow gate's glow
    PowerupType type = PowerupType::Speed;
    Ref<GameObject> positionParent;     // carries the visible gate; its local x is the side
    Ref<MeshRenderer> mr;
    Ref<Animator> anim;                 // state "Popout" when taken
    Ref<Image> bg, img_RV;              // tinted by the rainbow glow
    Ref<GameObject> rvDisable;          // the video badge, hidden on a free gate

    std::shared_ptr<Material> mat;      // the renderer's own instance, from Setup
    bool isRainbow = false, isFree = false;

    static constexpr float kSideOffset = 1.2f;  // world units left or right of the road's centre
    static constexpr float kBehindRider = -10;  // world z behind which a passed gate is removed

    // Called once by PowerupManager right after the gate is created.
    void Setup(float zPos, bool free, bool rainbow);
    void Update() override;
    // The rider rode through: acts once.
    void Collide();
    bool hasBeenCollected() const { return hasBeenCollected_; }

    static void Reflect(Reflector<Pickup>& r);

private:
    bool hasBeenCollected_ = false;
};

}  // namespace up
