// The names and flags the leaderboard shares with the rival riders.
#include "tests/game/finish/FinishFixture.h"

#include <map>
#include <set>
#include <string>

#include "game/finish/LeaderBoard.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"

namespace up::test {
namespace {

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
        ASSERT_TRUE(flag && flag->texture);
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : flag->texture->pixels()) h = (h ^ b) * 1099511628211ull;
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
