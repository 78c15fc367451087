// The made-up leaderboard of the final end-of-level screen: riders ranked by
// total miles around the player's saved rank. After every level the player
// climbs a few ranks, fewer the higher the player already stands: the
// player's row pops up, the board scrolls while the rank counts down to the
// new one, the row pops out with it, and the overtaken rows slide down one
// place each. Only the player's rank is saved. The rival riders take their
// names and flags from here too.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/Prefab.h"
#include "platform/content/ReflectFwd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace up {

class LBPlayer;
class Sprite;

class LeaderBoard : public Component {
public:
    static inline Ref<LeaderBoard> instance;

    // Designer data.
    float playerDist = 76;         // 76, interface units between two rows
    float scrollingTime = 1.5f;    // 1.5, seconds of the climb's scroll and of the rank's count
    float adjustTime = 0.35f;      // 0.35, seconds the overtaken rows take to move down one row
    int startingNumber = 1000;     // 1000, the rank before the first board, and the scale of the climb
    float firstJumpSize = 60;      // 60, ranks climbed beyond 0.4 when standing at startingNumber
    int maxShortcutCount = 8;      // 8, the longest climb shown row by row
    int shortcutRange = 5;         // 5, rows a longer climb keeps around each end
    Ref<GameObject> leaderboardParent;  // the rows' container: the part of the board that scrolls (and clips them)
    PrefabRef lbPlayerPrefab;           // one row (LBPlayer)
    std::vector<std::shared_ptr<Sprite>> countries;  // flag images for rivals

    // State.
    std::vector<Ref<LBPlayer>> players;  // rows in creation order: the lowest rank (largest number) first

    void Awake() override;

    // Builds the board around the saved rank for `milesTraveled` (the total
    // miles of all levels), saves the new rank at once, and runs the climb
    // starting `startDelay` seconds from now.
    void ShowLeaderboard(float milesTraveled, float startDelay);

    // A display name at a uniformly random index of kNames; the name entered
    // twice is so twice as likely as each other one.
    std::string GetRandomName() const;
    // A uniformly random entry of `countries`; null (logged once) when the list is empty.
    std::shared_ptr<Sprite> GetRandomCountry() const;

    static constexpr size_t kNameCount = 54;
    static const std::array<const char*, kNameCount>& Names();

    // The rank after a level from rank `position`: position - (0.4 + jump x
    // position / starting), rounded to the nearest (halves to even), kept in
    // 1 .. starting.
    static int NewPosition(int position, int startingNumber, float firstJumpSize);

    // The ranks before and after this level's climb (0 before the board is shown).
    int playerPosition() const { return playerPosition_; }
    int newPlayerPosition() const { return newPlayerPosition_; }
    const Ref<LBPlayer>& realPlayer() const { return realPlayer_; }
    // Game time (Time::time) at which this level's climb has played out, the
    // overtaken rows in their places; 0 while no climb runs (no board yet, or at rank 1).
    double climbEndTime() const { return climbEndTime_; }

    static void Reflect(Reflector<LeaderBoard>& r);

private:
    // The saved rank, kept in 1 .. startingNumber (a bad value is logged once).
    int ReadPlayerPosition() const;
    LBPlayer* GeneratePlayer(int position, bool real, float miles);
    // Whether a rival's row at rank p is made: the whole climb when it is short,
    // else only the rows near either end.
    bool RowShown(int p, int climb) const;

    Coroutine Scrolling(float scrollingDistance, float delay);
    Coroutine CountUp(int startNumber, int numbers);
    Coroutine ReadjustOrder(float delay);
    void PlayerPopup();
    void PlayerPopout();

    int playerPosition_ = 0;
    int newPlayerPosition_ = 0;
    int playerListIndex_ = 4;  // the list index the layout puts at height 0
    Ref<LBPlayer> realPlayer_;
    double climbEndTime_ = 0;
};

}  // namespace up
