// Owner of the road: builds it at set-up, moves it toward the player while the
// run goes on, replaces passed segments, appends the finish segment once the
// road covers the level, and keeps the level number, the environment, the
// level length and the miles ridden.
//
// Axes: +z is ahead; the player rides near z = 0. One world unit is 1/3600 of
// a mile, so v mph moves the road by v units per second.
#pragma once

#include <memory>
#include <vector>

#include "game/world/WorldStage.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class Segment;
class ParticleSystem;

class World : public Component {
public:
    static inline Ref<World> instance;

    // Highest level index taken from the save or reached by playing: the
    // shown level (index + 1) and every sum on it stay within an int.
    static constexpr int kMaxLevelIndex = 999999999;
    // Largest saved "TotalMilesTraveled" taken as it is (a damaged save beyond it reads this).
    static constexpr float kMaxTotalMiles = 1e12f;

    float segmentLength = 30;     // world units, length of one segment
    float segmentWidth = 6;       // world units, width of the road
    int segmentCount = 12;        // segments the road is built from at set-up
    float maxWorldSpeed = 120;    // mph, the road never moves faster than this
    int levelsPerEnvironment = 2; // consecutive levels that share one environment
    int environmentsCount = 5;    // environments before they repeat
    PrefabRef goalPrefab;         // the finish segment (a Goal on its root)
    std::vector<WorldStage> stages{3};  // one per environment
    Ref<ParticleSystem> confetti;       // played by Confetti()
    std::vector<Ref<Segment>> startSegments;  // placed in the scene, used by the tutorial level

    // The road front to back (ascending zPos); the finish segment, once added,
    // is the last entry. Entries 2 and 3 carry fallen rivals and powerup gates.
    std::vector<Ref<Segment>> currentSegments;
    int currentLevelIndex = 0;    // level being played, from 0 ("CurrentStage")
    float milesProgressed = 0;    // miles ridden in this level
    // A readable copy of the current environment's segment template (kept
    // inactive, never set up); the finish segment copies its materials.
    Ref<Segment> prefab;
    bool goalGenerated = false;   // the finish segment has been added
    bool isMoving = false;        // the road moves
    float thisLevelLength = 0;    // miles, computed at set-up

    void Awake() override;
    void Update() override;

    // Set-up step after the road exists: level label, water, level length and
    // the first progress bar.
    void StartMethod();
    // Builds the road; keepFirstSegments uses the scene's startSegments first.
    void GenerateStartSegments(bool keepFirstSegments);
    // The entry of `stages` at index modulo its length (negative indices wrap too).
    const WorldStage& GetStage(int index) const;
    // The environment's text colour once a template is chosen, black before.
    Color GetCurrentSegmentColor() const;
    void IncreaseLevel();
    float GetTotalMilesTraveled() const;
    void SaveTotalMilesTraveled();
    void Confetti();
    // Level length in miles from the current speeds; the argument is unused.
    float CalculateMilesRequiredForLevel(int level) const;
    float GetCurrentLevelDistance() const { return thisLevelLength; }
    int environmentIndex() const { return environmentIndex_; }

    static void Reflect(Reflector<World>& r);

private:
    void AddSegment(float z, bool canHaveTreadmill);
    void AppendGoal(float z);
    void UpdatePreviewColors();
    void CountMiles();
    void ShowEnvironment();
    // A readable, inactive copy of a stage's segment template, made once.
    Segment* StageTemplate(int stageIndex);

    Ref<Segment> lastSegment_;
    PrefabRef prefabTemplate_;       // template new segments are built from
    bool lastHadTreadmill_ = false;
    Color currentSegmentColor_ = Color::Black();
    bool prefabChosen_ = false;
    int environmentIndex_ = 0;
    Ref<GameObject> templateHolder_;  // inactive parent of the readable template copies
    std::vector<Ref<Segment>> stageTemplates_;
};

}  // namespace up
