// Password lengths per chosen range, the characters drawn, and the number of draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "gen/password.h"
#include "gen/random.h"
#include "tests/password_check.h"
#include "toolkit/exceptions.h"

namespace {

// Hands out scripted words, then distinct ones, and counts the draws; a fixture makes one per test.
class ScriptedSource : public ::testing::Test, public RandomWords {
 protected:
  std::uint32_t Word() override {
    ++draws;
    if (fail_after >= 0 && draws > fail_after) throw EOSError("The secure random source gave no data");
    if (words.empty()) return fallback++;
    const auto w = words.front();
    words.pop_front();
    return w;
  }

  std::deque<std::uint32_t> words;
  std::uint32_t fallback = 0;
  int draws = 0;
  int fail_after = -1;  // draws before every further one fails; -1: never
};

}  // namespace

struct LengthCase {
  int item, shortest, longest;
};

class LengthTest : public ScriptedSource, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(LengthTest, ZeroWordGivesTheShortestAndAllOnesTheLongest) {
  const auto& c = GetParam();
  words = {0u};
  EXPECT_EQ(PasswordLength(*this, c.item), c.shortest);
  words = {0xFFFFFFFFu};
  EXPECT_EQ(PasswordLength(*this, c.item), c.longest);
  EXPECT_EQ(draws, 2);  // one draw per length
}

INSTANTIATE_TEST_SUITE_P(Items, LengthTest,
                         ::testing::Values(LengthCase{0, 6, 8}, LengthCase{1, 8, 15}, LengthCase{2, 16, 24}),
                         [](const auto& row) { return "item" + std::to_string(row.param.item); });

TEST(Password, EveryLengthOfEachRangeOccurs) {
  const std::set<int> expected[] = {{6, 7, 8}, {8, 9, 10, 11, 12, 13, 14, 15}, {16, 17, 18, 19, 20, 21, 22, 23, 24}};
  for (int item = 0; item < 3; ++item) {
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) seen.insert(PasswordLength(SystemRandomWords(), item));
    EXPECT_EQ(seen, expected[item]) << "item " << item;
  }
}

TEST_F(ScriptedSource, NoRangeChosenIsAFailureNotAPassword) {
  EXPECT_THROW(PasswordLength(*this, -1), Exception);
  EXPECT_THROW(PasswordLength(*this, 3), Exception);
  EXPECT_EQ(draws, 0);
}

TEST_F(ScriptedSource, CharactersComeFromTheSixtyByPosition) {
  // Word k * 2^32 / 60 (rounded up) selects position k: a, then the 7th ("i", g and h are
  // absent), the 25th ("A"), the 51st ("0") and the last ("9").
  for (std::uint64_t k : {0, 6, 24, 50, 59}) words.push_back(static_cast<std::uint32_t>((k * (1ULL << 32) + 59) / 60));
  std::string S;
  AppendPasswordCharacters(*this, S, 5);
  EXPECT_EQ(S, "aiA09");
  EXPECT_EQ(draws, 5);
}

TEST_F(ScriptedSource, ExactlyLengthPlusOneDrawsPerPassword) {
  words = {0xFFFFFFFFu};  // item 2 at its longest: 24 characters
  std::string S;
  AppendPasswordCharacters(*this, S, PasswordLength(*this, 2));
  EXPECT_EQ(S.size(), 24u);
  EXPECT_EQ(draws, 25);
}

TEST_F(ScriptedSource, ASourceFailingMidwayProducesNoPassword) {
  fail_after = 3;
  std::string S;
  EXPECT_THROW(AppendPasswordCharacters(*this, S, 8), EOSError);
  EXPECT_LT(S.size(), 8u);
}

TEST(Password, RealDrawsUseOnlyTheSixtyAndAreAscii) {
  std::set<char> seen;
  for (int i = 0; i < 400; ++i) {
    std::string S;
    AppendPasswordCharacters(SystemRandomWords(), S, 24);
    for (char c : S) {
      ASSERT_NE(kPasswordAlphabet.find(c), std::string_view::npos) << "unexpected character " << int(c);
      seen.insert(c);
    }
  }
  // 9,600 draws reach every one of the sixty, and never g or h.
  EXPECT_EQ(seen.size(), 60u);
  EXPECT_EQ(seen.count('g') + seen.count('h'), 0u);
}
