// One ridable model: steering limits, the rider's animation, materials and
// their upgrade colours, the glow pulse, the ramp jump (through its Jumper)
// and the launch of the rider over the finish runway. The player object
// carries one per VehicleType as its children; every rival rides a copy.
#pragma once

#include <memory>
#include <vector>

#include "game/player/ShopButtonConfig.h"
#include "game/player/VehicleButtonConfig.h"
#include "game/player/VehicleType.h"
#include "game/player/VisualChange.h"
#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Animator;
class Bot;
class Jumper;
class Material;
class MeshRenderer;
class Ragdoll;
class SkinnedMeshRenderer;
class Texture;

class Vehicle : public Component {
public:
    Vehicle();
    ~Vehicle() override;

    VehicleType type = VehicleType::Humanoid;
    float xRange = 2;           // 2, steering limit: local x stays within +-xRange
    float lookMultiplier = 1;   // 1, scales the yaw that sideways motion produces
    float maxLookAngle = 45;    // 45, yaw limit in degrees
    std::vector<VisualChange> visualChanges;  // colour changes in the order upgrades unlock them
    bool hasHumanoid = false;   // false, carries its own rider ragdoll; else one is made at the launch
    float barrierOffset = 0;    // 0, added to the vehicle's z for the finish-barrier test
    Ref<GameObject> vessel;     // the body without the rider; left behind at the launch
    Ref<Ragdoll> ragdoll;       // the rider's ragdoll
    std::vector<ShopButtonConfig> sConfigs;  // this vehicle's upgrade buttons, in row order
    VehicleButtonConfig vConfig;             // the unlock of the next vehicle (type set when created)
    bool hasHumanAnimation = false;  // false, the rider's animation follows the speed
    bool useBlendTree = true;   // true: speed goes to the float "Blend"; false: to the playback speed
    Ref<Jumper> jumper;         // performs ramp jumps; carries the speed readout
    Vector2 speedRange{10, 50};  // (10, 50), mph mapped to animation fraction 0 and 1
    Vector2 animSpeedMultiplierRang{0.8f, 1.6f};  // (0.8, 1.6), playback speed at fraction 0 and 1 (no blend tree)
    std::vector<std::shared_ptr<Texture>> jetColors;  // colour textures, FuturisticJet only
    Ref<Animator> manAnim;      // the rider's animator ("Standing", "Walk", "Blend")
    Ref<SkinnedMeshRenderer> smr;  // the rider's skinned mesh
    Ref<MeshRenderer> mr;       // the vehicle's plain mesh
    bool useSkinnedMr = true;   // true: materials and skin come from smr; false: from mr
    PrefabRef humanoidRagdollPrefab;  // rider thrown at the launch when hasHumanoid is false

    // Set when created / by other systems.
    Ref<Transform> model;       // the vehicle's own transform
    Ref<Bot> bot;               // owning rival, none for the player's vehicles
    std::vector<std::shared_ptr<Material>> mats;  // the renderer's own material instances

    // Glow pulse; a vehicle unlock writes the two fields directly.
    bool isGlowing = false;
    float glowStartTime = 0;    // seconds of game time

    void Awake() override;
    void Start() override;
    void Update() override;

    // Throws the rider over the runway with `force` (120..700).
    void Launch(float force);
    // Plays "Jump" on the jumper's animator; nothing without a jumper.
    void Jump();
    // One more upgrade bought for this vehicle type: count + 1, saved, colours reapplied.
    void UpdateVisualChanges();
    // Humanoid (not from a gate): plays "Standing"; otherwise freezes the rider animator.
    void StartStanding(bool fromGate);
    // Rider animator at playback speed 1; Humanoid also gets the trigger "Walk".
    void StartWalking();
    // The rider's skin (only when useSkinnedMr).
    void SetMaterial(const std::shared_ptr<Material>& material);
    // FuturisticJet only: main texture := jetColors[colIndex mod count].
    void UpdateJetColor(int colIndex);
    // Re-projects the rider mesh's texture coordinates (only when useSkinnedMr).
    void UpdateCharacterUVs();
    // Starts (or restarts) a glow pulse.
    void Glow();

    // Saved key of this type's upgrade count, e.g. "SkateboardVisualChangeIndex".
    static std::string VisualChangeKey(VehicleType t);
    int GetVisualChangesIndex() const { return visualChangesIndex; }

    static void Reflect(Reflector<Vehicle>& r);

private:
    MeshRenderer* MaterialRenderer() const;  // smr when useSkinnedMr, else mr
    void CollectMaterials();
    void ApplyVisualChanges();
    void UpdateRiderAnimation();
    void UpdateGlow();

    float glowSpeed = 4;        // 4, a pulse lasts 1 / glowSpeed seconds
    float glowIntensity = 4;    // 4, peak added bloom
    int visualChangesIndex = 0; // upgrades bought for this type; saved
};

}  // namespace up
