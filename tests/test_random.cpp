// The draw rule, the random source's failure and its health test.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gen/random.h"
#include "gen/random_health.h"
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

namespace {
// Hands out the words of a function, for draws from a source that fails.
class ScriptedWords : public RandomWords {
 public:
  explicit ScriptedWords(std::function<std::uint32_t()> next) : next_(std::move(next)) {}
  std::uint32_t Word() override { return next_(); }

 private:
  std::function<std::uint32_t()> next_;
};
}  // namespace

TEST(Random, DrawsFromTheSecureSourceWithinTheBound) {
  Randomize();
  bool seen_low = false, seen_high = false;
  for (int i = 0; i < 2000; ++i) {
    const int r = Random(SystemRandomWords(), 3);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 3);
    seen_low |= r == 0;
    seen_high |= r == 2;
  }
  EXPECT_TRUE(seen_low && seen_high);
}

TEST(Random, RejectsABoundBelowOne) {
  ScriptedWords never([]() -> std::uint32_t { throw std::logic_error("a bound below one draws no word"); });
  EXPECT_THROW(Random(never, 0), Exception);
  EXPECT_THROW(Random(never, -5), Exception);
}

TEST(Random, ASourceThatYieldsNoWordRaisesAndTheNextWordDrawsAgain) {
  bool fails = true;
  ScriptedWords source([&]() -> std::uint32_t {
    if (fails) throw EOSError("The secure random source gave no data");
    return 0xFFFFFFFFu;
  });
  EXPECT_THROW(Random(source, 60), EOSError);
  fails = false;
  EXPECT_EQ(Random(source, 60), 59);
}

// The health test on the words as they are drawn: three equal words in a row fail.
TEST(RepetitionCount, ThreeEqualWordsInARowFailAndTheCountStartsOver) {
  struct Row {
    const char* what;
    std::vector<std::uint32_t> words;
    int fails_at;  // index of the word that fails, or -1
  };
  const Row rows[] = {
      {"a zero source", {0, 0, 0, 0}, 2},
      {"a constant source", {0x78787878u, 0x78787878u, 0x78787878u}, 2},
      {"stuck after sound words", {1, 2, 3, 7, 7, 7}, 5},
      {"pairs are no run", {5, 5, 6, 6, 5, 5, 6, 6}, -1},
      {"a run broken by one other word", {9, 9, 8, 9, 9, 8}, -1},
      {"all ones", {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, 2},
  };
  for (const auto& r : rows) {
    RepetitionCountTest test;
    int failed_at = -1;
    for (std::size_t i = 0; i < r.words.size() && failed_at < 0; ++i) {
      try {
        test.Check(r.words[i]);
      } catch (const EOSError& e) {
        failed_at = static_cast<int>(i);
        EXPECT_NE(std::string(e.what()).find("repeats itself"), std::string::npos) << r.what;
      }
    }
    EXPECT_EQ(failed_at, r.fails_at) << r.what;
  }
  // After a failure the count starts over: the same word once more is one, not four, in a row.
  RepetitionCountTest test;
  test.Check(4);
  test.Check(4);
  EXPECT_THROW(test.Check(4), EOSError);
  EXPECT_NO_THROW(test.Check(4));
  EXPECT_NO_THROW(test.Check(4));
  EXPECT_THROW(test.Check(4), EOSError);
}

TEST(RepetitionCount, NoAlarmOverMillionsOfTheSystemSourcesWords) {
  RepetitionCountTest test;
  for (int i = 0; i < 2'000'000; ++i) test.Check(SecureRandomWord());
}
