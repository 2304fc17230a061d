// The draw rule and the random source's failure.
#include <gtest/gtest.h>

#include <cstdint>

#include "gen/random.h"
#include "toolkit/exceptions.h"

TEST(RandomBelow, MapsWordsOntoTheRange) {
  struct Row {
    std::uint32_t word;
    int n, expected;
  };
  const Row rows[] = {
      {0u, 60, 0},            // the zero word gives 0: "a"
      {0xFFFFFFFFu, 60, 59},  // the all-ones word gives n - 1: "9", never n
      {0xFFFFFFFFu, 3, 2},   {0xFFFFFFFFu, 9, 8},
      {0x80000000u, 60, 30},                       // half way: 2^31 * 60 / 2^32
      {0x80000000u, 3, 1},   {0x55555555u, 3, 0},  // just below one third
      {0x55555556u, 3, 1},                         // one third, rounded up: the first word of the second result
      {0xFFFFFFFFu, 1, 0},   {0xFFFFFFFFu, 2147483647, 2147483646},
  };
  for (const auto& r : rows)
    EXPECT_EQ(RandomBelow(r.word, r.n), r.expected) << std::hex << r.word << " n " << std::dec << r.n;
}

TEST(RandomBelow, SixteenResultsOfSixtyTakeOneWordMore) {
  // Count the words per result without enumerating 2^32: result k is reached by the words
  // from ceil(k * 2^32 / 60) up to ceil((k+1) * 2^32 / 60) - 1.
  int larger = 0;
  for (std::uint64_t k = 0; k < 60; ++k) {
    const std::uint64_t first = (k * (1ULL << 32) + 59) / 60;
    const std::uint64_t next = ((k + 1) * (1ULL << 32) + 59) / 60;
    ASSERT_EQ(RandomBelow(static_cast<std::uint32_t>(first), 60), static_cast<int>(k));
    if (first > 0) {
      ASSERT_EQ(RandomBelow(static_cast<std::uint32_t>(first - 1), 60), static_cast<int>(k) - 1);
    }
    if (next - first == 71582789) {
      ++larger;
    } else {
      ASSERT_EQ(next - first, 71582788u);
    }
  }
  EXPECT_EQ(larger, 16);
}

TEST(Random, DrawsFromTheSecureSourceWithinTheBound) {
  Randomize();
  bool seen_low = false, seen_high = false;
  for (int i = 0; i < 2000; ++i) {
    const int r = Random(3);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 3);
    seen_low |= r == 0;
    seen_high |= r == 2;
  }
  EXPECT_TRUE(seen_low && seen_high);
}

TEST(Random, RejectsABoundBelowOne) {
  EXPECT_THROW(Random(0), Exception);
  EXPECT_THROW(Random(-5), Exception);
}

TEST(Random, ASourceThatYieldsNoWordRaises) {
  SetRandomWordSourceForTesting([]() -> std::uint32_t { throw EOSError("The secure random source gave no data"); });
  EXPECT_THROW(Random(60), EOSError);
  SetRandomWordSourceForTesting({});
  EXPECT_NO_THROW(Random(60));
}
