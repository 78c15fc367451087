// The names and flags the leaderboard shares with the rival riders.
#include "tests/game/finish/FinishFixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "game/finish/LBPlayer.h"
#include "game/finish/LeaderBoard.h"
#include "game/flow/Haptics.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace up::test {
namespace {

// Nothing is added to the fixture. Two of these tests use a bare LeaderBoard component, which has
// no flags; the one on the flags spawns the whole end screen to get them.
class LeaderBoardTest : public FinishFixture {};

TEST_F(LeaderBoardTest, FiftyFourNamesWithExactlyOneEnteredTwice) {
    std::map<std::string, int> counts;
    for (const char* n : LeaderBoard::Names()) {
        ASSERT_NE(n, nullptr);
        EXPECT_FALSE(std::string(n).empty());
        ++counts[n];
    }
    EXPECT_EQ(LeaderBoard::Names().size(), 54u);
    EXPECT_EQ(counts.size(), 53u);
    int twice = 0;
    for (auto& [name, c] : counts) {
        EXPECT_LE(c, 2) << name;
        twice += c == 2;
    }
    EXPECT_EQ(twice, 1);
}

TEST_F(LeaderBoardTest, RandomNamesCoverTheListAndFavourTheRepeatedOne) {
    LeaderBoard* lb = Passive<LeaderBoard>("LB");
    std::map<std::string, int> seen;
    const int draws = 54 * 400;
    for (int i = 0; i < draws; ++i) ++seen[lb->GetRandomName()];
    EXPECT_EQ(seen.size(), 53u) << "every name drawn";
    std::string repeated;
    std::map<std::string, int> counts;
    for (const char* n : LeaderBoard::Names())
        if (++counts[n] == 2) repeated = n;
    // 400 expected per entry; the repeated name has two entries.
    EXPECT_GT(seen[repeated], 650);
    // By chance alone a single entry's count strays by about 20 from 400, so 560 lies eight
    // deviations out. The repeated name strays by about 28 from 800, which puts its bound of 650
    // more than five below.
    for (auto& [name, c] : seen) {
        if (name != repeated) {
            EXPECT_LT(c, 560) << name;
        }
    }
}

TEST_F(LeaderBoardTest, SceneBoardHasAtLeastTwelveDistinctLoadedFlags) {
    ASSERT_TRUE(Spawn("EndOfLevelPrefab"));
    LeaderBoard* lb = LeaderBoard::instance.Get();
    ASSERT_TRUE(lb) << "the board fills its slot while its screen is hidden";
    ASSERT_GE(lb->countries.size(), 12u);
    std::set<uint64_t> pictures;  // FNV-1a of each flag's pixels
    for (const auto& flag : lb->countries) {
        ASSERT_TRUE(flag);
        const std::vector<uint8_t> px = flag->Pixels();  // drawn, whether or not on a page yet
        ASSERT_FALSE(px.empty());
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : px) h = (h ^ b) * 1099511628211ull;
        // The set holds hashes of pixels, not sprite addresses, so two separate sprites with the
        // same picture fall together and leave the set smaller than the list.
        pictures.insert(h);
    }
    EXPECT_EQ(pictures.size(), lb->countries.size()) << "no two flags alike";

    std::set<Sprite*> drawn;
    for (int i = 0; i < 2000; ++i) {
        auto f = lb->GetRandomCountry();
        ASSERT_TRUE(f);
        drawn.insert(f.get());
    }
    EXPECT_EQ(drawn.size(), lb->countries.size());
}

TEST_F(LeaderBoardTest, WithoutFlagsARivalGetsNone) {
    LeaderBoard* lb = Passive<LeaderBoard>("LB");
    EXPECT_EQ(lb->GetRandomCountry(), nullptr);
}

}  // namespace
}  // namespace up::test

// ---- The board and its climb ---------------------------------------------------------

namespace up::test {
namespace {

// The expected ranks follow one rule: position - (jump x position / starting + 0.4), rounded with
// halves to the even rank, then kept within 1 and starting. A smaller number is a better rank, so
// a negative jump drops the player: 1000 + 99.6 rounds to 1100 and is held at 1000.
TEST(LeaderBoardRank, NewPositionAfterALevel) {
    struct Case {
        int position, starting;
        float jump;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {1000, 1000, 60, 940, "the first board: 1000 - 60.4"},
        {500, 1000, 60, 470, "half way: 500 - 30.4"},
        {3, 1000, 60, 2, "near the top: 3 - 0.58"},
        {2, 1000, 60, 1, "2 - 0.52 rounds to the top"},
        {1, 1000, 60, 1, "rank 1 stays"},
        {11, 10, 1, 10, "11 - 1.5 = 9.5: halves go to the even rank, up"},
        {21, 10, 1, 10, "21 - 2.5 = 18.5 would be 18, kept within the board of 10"},
        {21, 100, 10, 18, "21 - 2.5 = 18.5: halves go to the even rank, down"},
        {40, 1000, 0, 40, "0.4 ranks round to no climb"},
        {1000, 1000, -100, 1000, "never below the board"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeaderBoard::NewPosition(c.position, c.starting, c.jump), c.expected) << c.why;
}

// Runs the board from the real end screen with fixed distances and times, so row heights and
// moments can be worked out by hand. Rows lie 100 apart, and Show puts the player on the board
// with a chosen climb.
class LeaderBoardClimb : public FinishFixture {
protected:
    void SetUp() override {
        FinishFixture::SetUp();
        scene.CreateGameObject("Haptics")->AddComponent<Haptics>();
        Spawn("EndOfLevelPrefab");
        board = LeaderBoard::instance.Get();
        ASSERT_TRUE(board);
        board->playerDist = 100;
        board->scrollingTime = 1.5f;
        board->adjustTime = 0.4f;
        // A climb of more ranks than this leaves out rows, and shortcutRange then sets how many
        // stay near each end.
        board->maxShortcutCount = 8;
        board->shortcutRange = 3;
        Frame();
    }
    // Shows the board from saved rank `from`; the jump is chosen to land on `to`.
    void Show(int from, int to, float miles = 90, float delay = 3.6f) {
        board->startingNumber = 100;
        // Solves NewPosition's rule for the jump. From 20 to 15: (5 - 0.4) x 100 / 20 = 23, and
        // going back 23 x 20 / 100 + 0.4 = 5 ranks. It relies on startingNumber being 100, as set
        // above.
        board->firstJumpSize = (float(from - to) - 0.4f) * 100.0f / float(from);
        // Saved before the call, since ShowLeaderboard takes the old rank from the store and
        // writes the new one back.
        store.SetInt("PlayerPosition", from);
        board->ShowLeaderboard(miles, delay);
        ASSERT_EQ(board->newPlayerPosition(), to);
    }
    std::vector<int> Ranks() const {
        std::vector<int> r;
        for (const auto& row : board->players) r.push_back(row->currentNumber);
        return r;
    }
    static std::vector<int> Range(int from, int downTo) {
        std::vector<int> r;
        for (int p = from; p >= downTo; --p) r.push_back(p);
        return r;
    }
    // std::stof stops at the unit after the number. The text has one decimal below 100, hence the
    // tolerances of 0.05 in the tests; from 100 on the fraction is gone.
    static float Miles(const LBPlayer& row) { return std::stof(row.txt_Miles->text); }
    float Height(const LBPlayer& row) const { return row.transform().localPosition().y; }
    // The player is skipped because it reaches a rank that a rival still holds until the rows are
    // renumbered. A miss records a failure without ending the test and returns the first row, as a
    // reference has to refer to something; the board must therefore have at least one row.
    LBPlayer& Row(int rank) const {
        for (const auto& row : board->players)
            if (row->currentNumber == rank && row != board->realPlayer()) return *row;
        ADD_FAILURE() << "no rival at #" << rank;
        return *board->players.front();
    }
    int Haptic(HapticKind k) { return int(std::count(haptics.played.begin(), haptics.played.end(), k)); }

    LeaderBoard* board = nullptr;
};

TEST_F(LeaderBoardClimb, ShortClimbShowsEveryRankBetweenAndFourRowsBeyond) {
    Show(20, 15);
    EXPECT_EQ(store.GetInt("PlayerPosition", 0), 15) << "saved before anything moves";
    EXPECT_EQ(Ranks(), Range(24, 11)) << "from 4 below the old rank to 4 above the new one, lowest first";
    LBPlayer& me = *board->realPlayer();
    EXPECT_EQ(me.txt_Name->text, "YOU");
    EXPECT_EQ(me.txt_Number->text, "#20");
    EXPECT_EQ(me.bg->color, Color::White());
    EXPECT_FALSE(me.img_Country->gameObject().activeSelf()) << "no flag";
    EXPECT_FALSE(Row(19).txt_Name->text.empty());
    EXPECT_TRUE(Row(19).img_Country->gameObject().activeSelf() && Row(19).img_Country->sprite);
    EXPECT_NE(Row(19).bg->color, Color::White()) << "rivals keep the template's card";
    EXPECT_NE(me.transform().parent(), &board->leaderboardParent->transform()) << "the player's row does not scroll";

    // The player's row at index 4 sits at 0, the bottom row at -400, and rank 15 at index 9 at
    // 500, the distance the scroll has to cover.
    for (size_t i = 0; i < board->players.size(); ++i)
        EXPECT_FLOAT_EQ(board->players[i]->startYPos, 100.0f * (float(i) - 4)) << "row " << i;
    EXPECT_FLOAT_EQ(Height(me), 0) << "the player in the middle, four lower rows below";
    // Below the new rank the miles rise evenly from 0 at the bottom row to the player's at the new rank.
    EXPECT_FLOAT_EQ(Miles(Row(24)), 0);
    EXPECT_NEAR(Miles(Row(18)), 90.0f * 6 / 9, 0.05f);
    EXPECT_NEAR(Miles(Row(15)), 90, 0.05f) << "the rival at the new rank has the player's miles";
    for (int k = 1; k <= 4; ++k)  // k ranks above: 0.1 k^2 to 0.2 k^2 more
        EXPECT_TRUE(Miles(Row(15 - k)) >= 90 + 0.1f * k * k - 0.05f && Miles(Row(15 - k)) <= 90 + 0.2f * k * k + 0.05f)
            << "#" << 15 - k << " " << Row(15 - k).txt_Miles->text;
}

TEST_F(LeaderBoardClimb, LongClimbKeepsOnlyTheRowsNearEitherEnd) {
    // 15 ranks from 40 to 25 with a range of 3: "less than 3" from the old rank,
    // "at most 3" from the new one.
    Show(40, 25);
    // 42 to 38 around the old rank and 28 to 22 around the new one: 12 rows, with 37 to 29 left
    // out.
    std::vector<int> expected = Range(42, 38);
    for (int p : Range(28, 22)) expected.push_back(p);
    EXPECT_EQ(Ranks(), expected);
    EXPECT_FLOAT_EQ(Height(*board->realPlayer()), -200) << "two rows below it, at index 2";
    EXPECT_FLOAT_EQ(Height(Row(25)) - Height(*board->realPlayer()), 600) << "the new rank 2 x range rows above";
    // The scroll starts at 3.6 + 0.3 = 3.9 s and takes 1.5 s. At 5.5 s it has ended, and the
    // overtaken rows, due at 5.9 s, have not yet moved.
    Run(3.9f + 1.6f);
    EXPECT_FLOAT_EQ(Height(Row(25)), -200) << "the scroll of 2 x range rows brings it under the player";
}

TEST_F(LeaderBoardClimb, ClimbOfExactlyTheShortcutCountIsShownInFull) {
    board->maxShortcutCount = 5;
    Show(20, 15);
    EXPECT_EQ(Ranks(), Range(24, 11));
    board->players.clear();
    Show(20, 14);  // one more than the shortcut count: 24, 23 and the tenth row below vanish
    std::vector<int> rows;
    for (const auto& row : board->players) rows.push_back(row->currentNumber);
    // The two kept stretches, 22 to 18 and 17 to 11, meet without a gap, so here the shortcut
    // trims the outer rows alone.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 24), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 22), 1) << "|20 - 22| = 2 < 3";
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 10), 0) << "4 above the new rank is beyond the range";
}

// With the delay of 3.6 s the row pops up at 3.6, the scroll runs from 3.9 to 5.4, the row pops
// out at 5.6, and the overtaken rows move from 5.9 to 6.3. The checks stand a little to one side
// of these moments or half way through the scroll.
TEST_F(LeaderBoardClimb, TheClimbRunsOnGameTime) {
    Show(20, 15);
    LBPlayer& me = *board->realPlayer();
    Run(3.55f);
    EXPECT_FALSE(me.anim->IsInState("Popup"));
    Run(0.1f);
    EXPECT_TRUE(me.anim->IsInState("Popup")) << "pops up at the start delay";
    Run(0.2f);  // 3.85 s
    EXPECT_FLOAT_EQ(Height(Row(15)), 500) << "the scroll waits 0.3 s more";
    EXPECT_EQ(me.txt_Number->text, "#20");

    Run(0.8f);  // 4.65 s: half way through 1.5 s
    EXPECT_NEAR(Height(Row(15)), 500 - 250, 10);
    EXPECT_EQ(me.txt_Number->text, "#17") << "the count runs with the scroll: floor(20 - 2.5)";
    // An advertisement freezes game time: nothing moves.
    Time::timeScale = 0;
    // Two seconds of frames follow; a climb that ignored timeScale would be over by then.
    const float frozen = Height(Row(15));
    Run(2.0f);
    EXPECT_FLOAT_EQ(Height(Row(15)), frozen);
    EXPECT_EQ(me.txt_Number->text, "#17");
    EXPECT_FALSE(me.anim->IsInState("Popout"));
    Time::timeScale = 1;

    Run(0.8f);  // 5.45 s: the scroll has ended
    EXPECT_FLOAT_EQ(Height(Row(15)), 0);
    EXPECT_FLOAT_EQ(Height(Row(24)), -900);
    EXPECT_EQ(me.txt_Number->text, "#15");
    EXPECT_FALSE(me.anim->IsInState("Popout"));
    EXPECT_EQ(Haptic(HapticKind::MediumImpact), 0);
    Run(0.2f);  // 5.65 s: 0.2 s after the scroll
    EXPECT_TRUE(me.anim->IsInState("Popout"));
    EXPECT_EQ(Haptic(HapticKind::MediumImpact), 1);
    EXPECT_FLOAT_EQ(Height(Row(15)), 0) << "the overtaken rows wait 0.3 s more";

    Run(0.3f + 0.45f);  // the overtaken rows have made room
    EXPECT_FLOAT_EQ(Height(me), 0);
    // Each overtaken rival goes one row down and one number up, which fills the place the player
    // left: the rival of rank 19 ends at -500 as number 20.
    for (int k = 1; k <= 5; ++k) {  // the player at 15, the rival who held 15 below as 16, on down to 20
        LBPlayer& rival = Row(15 + k);
        EXPECT_FLOAT_EQ(Height(rival), -100.0f * k) << rival.txt_Number->text;
        EXPECT_EQ(rival.txt_Number->text, "#" + std::to_string(15 + k));
    }
    EXPECT_FLOAT_EQ(Height(Row(21)), -600) << "rows below the old rank keep their numbers and places";
    EXPECT_FLOAT_EQ(Height(Row(14)), 100);
    EXPECT_EQ(Haptic(HapticKind::MediumImpact), 1);
}

TEST_F(LeaderBoardClimb, ZeroTimesScrollAndAdjustAtOnce) {
    board->scrollingTime = 0;
    board->adjustTime = 0;
    Show(20, 15, 90, 0);
    // Even with no start delay and no durations the fixed pauses remain: 0.3 s before the scroll,
    // then 0.2 + 0.3 s before the rows adjust. Two frames are added for the steps themselves.
    Run(0.3f + 2 * kFrame);
    EXPECT_FLOAT_EQ(Height(Row(15)), 0);
    EXPECT_EQ(board->realPlayer()->txt_Number->text, "#15");
    Run(0.5f + 2 * kFrame);
    EXPECT_FLOAT_EQ(Height(Row(16)), -100);
    EXPECT_EQ(Row(16).txt_Number->text, "#16");
    // A share of elapsed time over a duration of 0 is infinite or not a number, and such a height
    // would be caught here.
    for (const auto& row : board->players) EXPECT_TRUE(std::isfinite(Height(*row)));
}

TEST_F(LeaderBoardClimb, ClimbOfNoRanksPopsTheRowAndMovesNothing) {
    board->startingNumber = 100;
    board->firstJumpSize = 0;  // 0.4 ranks: none
    store.SetInt("PlayerPosition", 40);
    board->ShowLeaderboard(90, 1);
    ASSERT_EQ(board->newPlayerPosition(), 40);
    std::vector<float> heights;
    for (const auto& row : board->players) heights.push_back(Height(*row));
    Run(1.1f);
    EXPECT_TRUE(board->realPlayer()->anim->IsInState("Popup"));
    Run(3.0f);
    EXPECT_TRUE(board->realPlayer()->anim->IsInState("Popout"));
    EXPECT_EQ(board->realPlayer()->txt_Number->text, "#40");
    for (size_t i = 0; i < heights.size(); ++i) EXPECT_FLOAT_EQ(Height(*board->players[i]), heights[i]);
    EXPECT_EQ(Ranks(), Range(44, 36)) << "no number changes";
}

TEST_F(LeaderBoardClimb, AtTheTopNothingMoves) {
    Show(1, 1);
    EXPECT_EQ(Ranks(), Range(5, 1)) << "no rank below 1";
    LBPlayer& me = *board->realPlayer();
    EXPECT_EQ(me.transform().parent(), &board->leaderboardParent->transform()) << "stays in the list";
    EXPECT_EQ(me.txt_Number->text, "#1");
    EXPECT_NEAR(Miles(Row(2)), 90 * 0.75f, 0.05f);
    EXPECT_NEAR(Miles(Row(3)), 90 * 0.5f, 0.05f);
    EXPECT_NEAR(Miles(Row(4)), 90 * 0.25f, 0.05f);
    EXPECT_FLOAT_EQ(Miles(Row(5)), 0);
    Run(8);
    EXPECT_FALSE(me.anim->IsInState("Popup") || me.anim->IsInState("Popout"));
    EXPECT_FLOAT_EQ(Height(me), 0) << "at the middle with the four rows below it";
    EXPECT_EQ(Haptic(HapticKind::MediumImpact), 0);
}

TEST_F(LeaderBoardClimb, BadSavedRankIsKeptOnTheBoard) {
    board->startingNumber = 100;
    board->firstJumpSize = 10;
    struct Case {
        int saved;
        int read;
    };
    // A rank below 1 is read as 1 and one beyond the board as its last rank, 100, before the climb
    // is worked out.
    for (Case c : {Case{0, 1}, Case{-7, 1}, Case{5000, 100}}) {
        board->players.clear();
        store.SetInt("PlayerPosition", c.saved);
        board->ShowLeaderboard(12, 3.6f);
        EXPECT_EQ(board->playerPosition(), c.read) << "saved " << c.saved;
        ASSERT_TRUE(board->realPlayer()) << "saved " << c.saved;
        EXPECT_EQ(board->realPlayer()->currentNumber, c.read);
        EXPECT_GE(store.GetInt("PlayerPosition", 0), 1);
        EXPECT_LE(store.GetInt("PlayerPosition", 0), 100);
    }
    board->players.clear();
    store.SetString("PlayerPosition", "twelve");
    board->ShowLeaderboard(12, 3.6f);
    EXPECT_EQ(board->playerPosition(), 100) << "not a number: the first board's rank";
    // From rank 100 with a jump of 10 the new rank is 100 - 10.4 = 89.6, so 90 is saved.
    EXPECT_EQ(store.GetInt("PlayerPosition", 0), LeaderBoard::NewPosition(100, 100, 10)) << "written back as a number";
}

TEST_F(LeaderBoardClimb, MilesReadWithOneDecimalBelowAHundred) {
    struct Case {
        float miles;
        const char* shown;
    };
    // The format is chosen before rounding: 99.95 is below 100 and keeps its decimal as 100.0,
    // while 100 has none. Below 100 the tie 42.25 goes up, from 100 on the fraction is cut off, so
    // 2345.99 reads 2345, and a negative distance reads as zero.
    for (Case c : {Case{0, "0.0 mi"}, Case{42.25f, "42.3 mi"}, Case{99.95f, "100.0 mi"}, Case{100, "100 mi"},
                   Case{100.7f, "100 mi"}, Case{2345.99f, "2345 mi"}, Case{-3, "0.0 mi"}}) {
        LBPlayer* row = Spawn("LBPlayerPrefab")->GetComponent<LBPlayer>();
        row->Setup(7, "Ace", nullptr, c.miles);
        EXPECT_EQ(row->txt_Miles->text, c.shown) << c.miles;
    }
}

}  // namespace
}  // namespace up::test
