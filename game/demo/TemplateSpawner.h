// Loop check scene: creates an object from a template every few frames at a
// random sideways position. Used by the headless smoke run.
#pragma once

#include "platform/content/ContentLoader.h"
#include "platform/content/Reflect.h"

namespace up {

class TemplateSpawner : public Component {
public:
    PrefabRef prefab;
    int everyFrames = 5;      // 5, frames between two spawns
    float halfWidth = 3;      // 3, spawn x is drawn from [-halfWidth, halfWidth]
    static inline int spawned = 0;

    void Update() override;
    static void Reflect(Reflector<TemplateSpawner>& r);

private:
    int counter_ = 0;
};

// Moves its object toward -z and destroys it once it passes `lineZ`.
class LineMover : public Component {
public:
    float speed = 12;    // 12, world units per second
    float lineZ = -5;    // -5, destroy line
    static inline int destroyed = 0;
    static inline double checksum = 0;  // sum of x of destroyed movers, proves the seed is used

    void Update() override;
    static void Reflect(Reflector<LineMover>& r);
};

}  // namespace up
