// Where and which powerup gates a level gets: one or two paid gates of
// different types near the start, a Rainbow gate on every fifth level or after
// a chest's boost, at most once a level, never past the finish, and never a
// crash on a short road.
#include "tests/game/powerups/PowerupFixture.h"

#include <algorithm>
#include <set>

#include "game/world/Segment.h"

namespace up::test {
namespace {

struct Spawned {
    int count = 0;
    bool rainbow = false, free = false, typesDiffer = true, inBands = true, onFourthSegment = true;
};

class GateSpawning : public PowerupFixture {
protected:
    Spawned Look();
};

Spawned GateSpawning::Look() {
    Spawned s;
    std::vector<Pickup*> gates = Gates();
    std::sort(gates.begin(), gates.end(),
              [](Pickup* a, Pickup* b) { return a->transform().position().z < b->transform().position().z; });
    s.count = int(gates.size());
    std::set<PowerupType> types;
    const auto& road = World::instance->currentSegments;
    for (size_t i = 0; i < gates.size(); ++i) {
        Pickup* g = gates[i];
        types.insert(g->type);
        s.rainbow = s.rainbow || g->isRainbow;
        s.free = s.free || g->isFree;
        float z = g->transform().position().z;
        float lo = i == 0 ? 20 : 40;
        s.inBands = s.inBands && z >= lo && z <= lo + 5;
        s.onFourthSegment = s.onFourthSegment && road.size() > 3 && g->transform().parent() == &road[3]->transform();
        EXPECT_EQ(g->isRainbow, g->type == PowerupType::Rainbow);
    }
    s.typesDiffer = int(types.size()) == s.count;
    return s;
}

TEST_F(GateSpawning, FifthLevelsAndFreeSpawnsGetOneRainbowGate) {
    struct Case {
        int levelIndex;
        int savedFree;  // "SpawnFreeBoost"
        bool rainbow, free;
    } cases[] = {
        {4, 0, true, false},   // level 5: a Rainbow gate that asks for a video
        {9, 0, true, false},
        {4, 1, true, true},    // a chest's boost makes it free
        {2, 1, true, true},    // on any level
        {0, 1, true, true},
    };
    for (const Case& c : cases) {
        store.SetInt(SaveKeys::kSpawnFreeBoost, c.savedFree);
        ReloadLevel(c.levelIndex);
        Spawned s = Look();
        std::string name = "level index " + std::to_string(c.levelIndex) + ", saved " + std::to_string(c.savedFree);
        EXPECT_EQ(s.count, 1) << name;
        EXPECT_EQ(s.rainbow, c.rainbow) << name;
        EXPECT_EQ(s.free, c.free) << name;
        EXPECT_TRUE(s.inBands && s.onFourthSegment) << name;
    }
}

TEST_F(GateSpawning, OtherLevelsGetOneOrTwoPaidGatesOfDifferentTypes) {
    int one = 0, two = 0;
    std::set<PowerupType> seen;
    for (int seed = 1; seed <= 160; ++seed) {
        Random::InitState(uint64_t(seed));
        ReloadLevel(seed % 4);  // level indices 0..3: none is a fifth level
        Spawned s = Look();
        ASSERT_TRUE(s.count == 1 || s.count == 2) << "seed " << seed;
        EXPECT_FALSE(s.rainbow || s.free) << "seed " << seed;
        EXPECT_TRUE(s.typesDiffer) << "seed " << seed;
        EXPECT_TRUE(s.inBands) << "seed " << seed << ": first gate 20-25 ahead, second 40-45";
        EXPECT_TRUE(s.onFourthSegment) << "seed " << seed;
        (s.count == 1 ? one : two) += 1;
        for (Pickup* g : Gates()) seen.insert(g->type);
    }
    // Three levels in four have one gate.
    EXPECT_NEAR(one / 160.0, 0.75, 0.1);
    EXPECT_EQ(seen, (std::set<PowerupType>{PowerupType::Speed, PowerupType::Magnet, PowerupType::Coin}));
}

TEST_F(GateSpawning, GatesComeOnceALevelAndNeverOnceTheFinishExists) {
    StartLevel(1);
    size_t first = Gates().size();
    ASSERT_GE(first, 1u);
    Powerups().SpawnGates(false);
    Powerups().SpawnGates(true);  // a video turning up later in the menu
    EXPECT_EQ(Gates().size(), first);

    ReloadLevel(1);
    for (Pickup* g : Gates()) Destroy(&g->gameObject());
    Frame();
    // A fresh manager on a level whose finish is already generated places nothing.
    std::vector<PrefabRef> templates = Powerups().gatePrefabs;
    GameObject* holder = Scene::Current().CreateGameObject("Another");
    auto* late = holder->AddComponent<PowerupManager>();
    late->gatePrefabs = templates;
    World::instance->goalGenerated = true;
    late->SpawnGates(true);
    EXPECT_TRUE(Gates().empty());
    EXPECT_FALSE(late->gatesSpawned());
}

TEST_F(GateSpawning, AShortRoadTakesTheGateOnItsLastSegmentAndAnEmptyOneNone) {
    store.SetInt(SaveKeys::kSpawnFreeBoost, 1);  // one gate, whatever the draw
    for (size_t keep : {size_t(2), size_t(1)}) {
        ReloadLevel(0);
        for (Pickup* g : Gates()) Destroy(&g->gameObject());
        Frame();
        auto& road = World::instance->currentSegments;
        road.resize(keep);
        std::vector<PrefabRef> templates = Powerups().gatePrefabs;
        GameObject* holder = Scene::Current().CreateGameObject("Another");
        auto* pm = holder->AddComponent<PowerupManager>();
        pm->gatePrefabs = templates;
        pm->SpawnGates(true);
        std::vector<Pickup*> gates = Gates();
        ASSERT_EQ(gates.size(), 1u) << keep << " segments";
        EXPECT_EQ(gates[0]->transform().parent(), &road.back()->transform()) << keep << " segments";
    }
    // No road at all yet: nothing placed, and the level can still get its gates later.
    ReloadLevel(0);
    for (Pickup* g : Gates()) Destroy(&g->gameObject());
    Frame();
    std::vector<Ref<Segment>> road;
    road.swap(World::instance->currentSegments);
    std::vector<PrefabRef> templates = Powerups().gatePrefabs;
    GameObject* holder = Scene::Current().CreateGameObject("Another");
    auto* pm = holder->AddComponent<PowerupManager>();
    pm->gatePrefabs = templates;
    pm->SpawnGates(true);
    EXPECT_TRUE(Gates().empty());
    EXPECT_FALSE(pm->gatesSpawned());
    road.swap(World::instance->currentSegments);
    pm->SpawnGates(true);
    EXPECT_EQ(Gates().size(), 1u);
}

TEST_F(GateSpawning, PassedGatesAndGatesBeyondTheFinishAreRemoved) {
    store.SetInt(SaveKeys::kSpawnFreeBoost, 1);
    StartLevel(0);
    Pickup* gate = FirstGate();
    ASSERT_TRUE(gate);
    Ref<Pickup> ref(gate);
    StandBeside(*gate, 3);  // ridden past, outside its reach
    StartRun();
    for (int i = 0; i < 600 && ref && ref->transform().position().z > -5; ++i) Frame();
    ASSERT_TRUE(ref) << "just passed, still there";
    EXPECT_FALSE(ref->hasBeenCollected());
    Run(1);  // well over 10 units of road at the run's speed
    EXPECT_FALSE(ref) << "destroyed once 10 behind the rider";
    EXPECT_EQ(store.GetInt(SaveKeys::kSpawnFreeBoost, 0), 1) << "a missed free gate is offered again next level";

    ReloadLevel(0);
    ref = Ref<Pickup>(FirstGate());
    ASSERT_TRUE(ref);
    GameObject* goal = Spawn("GoalPrefab");
    goal->transform().SetPosition({0, 0, ref->transform().position().z - 1});
    Frame();
    EXPECT_FALSE(ref) << "a gate beyond the finish line goes";
}

}  // namespace
}  // namespace up::test
