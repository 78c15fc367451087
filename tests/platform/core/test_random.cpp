/*
 * Checks that seeding makes the generator's shared state replay the same draws, and where integer
 * and float ranges end.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"

using namespace up;

TEST(RandomTest, SameSeedSameSequenceAndRangesKeepTheirEnds) {
    Random::InitState(42);
    std::vector<float> a;
    for (int i = 0; i < 5; ++i) a.push_back(Random::value());
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::value(), a[size_t(i)]);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7) << "the upper end of an integer range is excluded";
        seen.insert(v);
        float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_EQ(seen.size(), 4u);
    // An empty range, or one whose end lies below its start, returns the first argument: 5 in both
    // cases.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
}
