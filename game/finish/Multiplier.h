// One tile of the multiplier runway beyond the finish barrier. The goal sets
// it up once with its colour, coin reward and chest flag; it shows grey until
// the flying rider passes it, then takes its own colour and glows up to
// highlightAmount. The tile lit last is the goal's reached multiplier.
//
// The reward label is an interface Text on the goal's label canvas, kept
// over the tile's label point (txtAnchor) on screen; the point is the label's
// world position, bent down with the world's curvature.
#pragma once

#include <memory>

#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Chest;
class Material;
class MeshRenderer;
class Text;

class Multiplier : public Component {
public:
    // Designer data.
    Ref<Text> txt;                 // the reward label: "<coins> <sprite=0>"
    Ref<Transform> txtAnchor;      // world point on the tile the label is drawn over
    Ref<MeshRenderer> mr;          // the tile's renderer; its own material instance is painted
    PrefabRef chestPrefab;         // a Chest on its root
    float highlightSpeed = 6;      // 6, "_Bloom" gained per second while lighting up
    float highlightAmount = 3;     // 3, "_Bloom" at which the glow rests
    float labelDepthScale = 12;    // 12, camera depth (world units) at which the label shows at full size; nearer is capped at 1.5x, farther shrinks as 1/depth
    float labelMaxDepth = 60;      // 60, camera depth (world units) beyond which the label is not drawn (far labels would pile up at the horizon)

    // State.
    std::shared_ptr<Material> mat;  // mr's own instance, taken on the first frame and at Setup
    int coinReward = 0;             // coins this tile pays
    bool hasChest = false;
    Ref<Chest> chest;               // the chest made on the tile, if any
    bool isHighlighting = false;
    bool isHighlighted = false;
    float currentHighlight = 1;
    Color realCol = Color::White();  // the colour shown once reached
    float txtNormalYPos = 0;         // world height of the label point at Setup

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Once per tile, from the goal's set-up: grey until reached, the label
    // shows coinAmount, a chest is made when hasChest.
    void Setup(Color col, int coinAmount, bool hasChest);
    // Marks the tile reached (once): own colour, glow starts, it becomes the
    // goal's reached multiplier, and its chest (if any) previews and becomes
    // the player's last passed chest.
    void SetHighlighted();
    // Whether the reward label may show at all (it still hides when too far or behind the camera).
    void ShowLabel(bool shown) { labelShown_ = shown; }
    bool labelShown() const { return labelShown_; }

    // Label text for a reward: the number then " <sprite=0>" (the coin icon).
    static std::string RewardText(int coinAmount);

    static void Reflect(Reflector<Multiplier>& r);

private:
    // Keeps the label point at its set-up height less the world's bend at its z.
    void SetBending();
    void GenerateChest();
    // The label's size on screen follows its distance from the camera; far ones are not drawn.
    void ScaleLabel();

    float offset = 2.2f;  // world units ahead of the hip at which a tile counts as passed
    bool labelShown_ = true;
};

}  // namespace up
