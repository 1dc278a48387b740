/*
 * Pins the generator's sequence, its state step and the bounds of its results through the global
 * RandomSeed, which is zeroed before each test.
 */
#include "random_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace blotterwisp {
namespace {

class RandomSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { RandomSeed = 0; }
};

TEST_F(RandomSourceTest, FirstValuesFromStartUpAreFixed) {
  const std::vector<std::int32_t> expected = {0, 8, 219, 51, 69, 171, 81, 41, 94, 108, 20, 121};
  std::vector<std::int32_t> actual;
  for (std::size_t i = 0; i < expected.size(); ++i) actual.push_back(RandomBelow(255));
  EXPECT_EQ(actual, expected);
}

TEST_F(RandomSourceTest, StateAdvancesBeforeTheResultIsFormed) {
  RandomBelow(255);
  EXPECT_EQ(RandomSeed, 1u);
  RandomBelow(255);
  EXPECT_EQ(RandomSeed, 134775814u);
}

TEST_F(RandomSourceTest, AssignedStateWrapsModulo2To32) {
  RandomSeed = 0xFFFFFFFFu;
  RandomBelow(255);
  EXPECT_EQ(RandomSeed, 4160191484u);  // (2^32 - 1) * 134775813 + 1 mod 2^32
}

TEST_F(RandomSourceTest, NeverReturns255) {
  // The largest result needs the largest new state, 0xFFFFFFFF; start from its
  // predecessor, found with the multiplier's inverse mod 2^32.
  std::uint32_t inverse = 134775813u;
  // An odd number is its own inverse mod 8, so the start has 3 correct low bits. Each round
  // doubles them: 6, 12, 24, 48, so five rounds cover all 32.
  for (int i = 0; i < 5; ++i) inverse *= 2u - 134775813u * inverse;
  RandomSeed = (0xFFFFFFFFu - 1u) * inverse;
  // (2^32 - 1) * 255 / 2^32 lies just under 255 and rounds down to 254.
  EXPECT_EQ(RandomBelow(255), 254);
  EXPECT_EQ(RandomSeed, 0xFFFFFFFFu);

  RandomSeed = 0;
  for (int i = 0; i < (1 << 20); ++i) ASSERT_LT(RandomBelow(255), 255);
}

TEST_F(RandomSourceTest, NonPositiveRangesStayDefined) {
  for (std::int32_t range : {0, -1, -255, INT32_MIN}) {
    // The state is not reset between ranges, so each range meets a different one.
    const std::int32_t value = RandomBelow(range);
    EXPECT_LE(value, 0) << range;
    EXPECT_GE(value, range) << range;
  }
}

}  // namespace
}  // namespace blotterwisp
