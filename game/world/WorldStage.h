// One environment's road: the segment template whose copies make up the road
// while that environment is current.
#pragma once

#include "platform/content/Prefab.h"

namespace up {

template <class T> class Reflector;

struct WorldStage {
    PrefabRef segmentPrefab;  // template with a Segment on its root

    static void Reflect(Reflector<WorldStage>& r);
};

}  // namespace up
