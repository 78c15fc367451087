// The finish segment: the last road piece of every level. Its origin is the
// finish line; beyond it stand the barrier and the multiplier runway. It
// scrolls with the road and is never removed by the road streaming.
#pragma once

#include "game/world/Segment.h"

namespace up {

class Multiplier;

class Goal : public Segment {
public:
    static inline Ref<Goal> instance;

    Ref<GameObject> barrier;  // the world z of its position is the launch threshold
    std::vector<Ref<MeshRenderer>> ledges, waters;  // take the environment's ledge and water materials
    Ref<MeshRenderer> runway;                       // takes the environment's road material
    Ref<Multiplier> highestReachedMultiplier;  // the tile lit last; empty until one lights
    float returnToMenuDelay = 1.5f;  // seconds of confetti between the finish line and the reload

    void Awake() override;
    void Start() override;
    void Update() override;

    // True when z has reached the barrier.
    bool IsPastBarrier(float z) const;
    // The first tile's world z minus 1.75 (the barrier's when there are no tiles yet).
    float GetMultiplierStartPos() const;
    float AdjustPos(float f) const { return f - 1.75f; }

    static void Reflect(Reflector<Goal>& r);

private:
    void CrossFinishLine();
    // Stands in for the launch, the runway and the end-of-level screen until
    // they exist: stops the road, raises the level and reloads the game scene
    // after returnToMenuDelay.
    void EndLevelWithoutLaunch();
    void ReturnToMenu();
};

}  // namespace up
