// The finish segment: the last road piece of every level. Its origin is the
// finish line; beyond it stand the barrier and the runway of multiplier
// tiles, with ledges and water at the sides. It scrolls with the road and is
// never removed by the road streaming. Crossing the line completes the level
// (once); the tile the flying rider lights last is the reached multiplier.
#pragma once

#include <vector>

#include "game/world/Segment.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Gradient.h"

namespace up {

class Multiplier;

class Goal : public Segment {
public:
    static inline Ref<Goal> instance;

    // Designer data.
    Gradient multiplierColors;        // tile colours; runs twice along the runway
    Ref<GameObject> barrier;          // the world z of its position is the launch threshold
    std::vector<Ref<MeshRenderer>> ledges, waters;  // take the environment's ledge and water materials
    Ref<MeshRenderer> runway;         // takes the environment's road material
    AnimationCurve coinrewardCurve = AnimationCurve::Linear(0, 0, 1, 1);  // runway fraction 0..1 -> reward fraction 0..1

    // State.
    std::vector<Ref<Multiplier>> multipliers;  // every tile, by world z ascending after set-up
    Ref<Multiplier> highestReachedMultiplier;  // the tile lit last; empty until one lights

    void Awake() override;
    // First frame: lays the runway out (see the five steps in the .cpp).
    void Start() override;
    // Finish line: completes the level once the origin is behind z = 0.
    void Update() override;

    // True when z has reached the barrier's world z.
    bool IsPastBarrier(float z) const;
    // The first tile's world z minus 1.75 (the barrier's without tiles).
    float GetMultiplierStartPos() const;
    float AdjustPos(float f) const { return f - 1.75f; }
    // The coins of the reached multiplier; the first tile's when none has lit
    // (the rider came to rest on the runway's start), 0 without tiles.
    int ReachedCoinReward() const;
    // The tile whose coins the level pays: the reached multiplier, else the
    // first tile; null without tiles.
    Multiplier* PayingTile() const;
    // Shows or hides every tile's reward label (hidden under the level-end screens).
    void ShowTileLabels(bool shown);

    static void Reflect(Reflector<Goal>& r);

private:
    Color GetMultliplierColor(float dist) const;
    int GetCoinReward(float dist) const;
    static int SortByDist(const Multiplier& p1, const Multiplier& p2);
    void CrossFinishLine();
    void TakeEnvironmentLook();
    // One flag per tile: the first at a random index 0..3, then every 3..6 tiles.
    std::vector<bool> ChestPlaces(size_t tileCount) const;

    Vector2 multiplierDistRange{0, 0};  // AdjustPos of the first and last tile's world z at set-up
};

}  // namespace up
