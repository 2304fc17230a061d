// The text helpers: characters counted and cut in UTF-8, character positions mapped to UTF-16
// units and back, names compared without regard to case, secrets wiped.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "toolkit/text_utils.h"

namespace {

// "a", U+1F511 (a key: four bytes, two UTF-16 units), "Ж" (two bytes, one unit), "z".
const std::string kMixed = "a\xF0\x9F\x94\x91\xD0\x96z";

TEST(TextUtils, CountsAndCutsUtf8ByCharacters) {
  struct Row {
    int start, count;
    std::string expected;
  };
  EXPECT_EQ(Utf8Length(kMixed), 4);
  EXPECT_EQ(Utf8Length(""), 0);
  for (const Row& r : {Row{0, 4, kMixed}, Row{1, 1, "\xF0\x9F\x94\x91"}, Row{1, 2, "\xF0\x9F\x94\x91\xD0\x96"},
                       Row{3, 5, "z"}, Row{4, 1, ""}, Row{0, 0, ""}}) {
    SCOPED_TRACE(std::to_string(r.start) + "+" + std::to_string(r.count));
    EXPECT_EQ(Utf8Copy(kMixed, r.start, r.count), r.expected);
  }
}

TEST(TextUtils, MapsCharacterPositionsToUtf16UnitsAndBack) {
  struct Row {
    int chars, units;
  };
  // A surrogate pair is one character.
  for (const Row& r : {Row{0, 0}, Row{1, 1}, Row{2, 3}, Row{3, 4}, Row{4, 5}}) {
    SCOPED_TRACE(r.chars);
    EXPECT_EQ(Utf16UnitsFromChars(kMixed, r.chars), r.units);
    EXPECT_EQ(CharsFromUtf16Units(kMixed, r.units), r.chars);
  }
  EXPECT_EQ(Utf16UnitsFromChars(kMixed, 6), 7);  // past the end, one unit a character: the field clamps
  EXPECT_EQ(CharsFromUtf16Units(kMixed, 2), 2);  // inside the pair: the character is begun
  EXPECT_EQ(Utf16UnitsFromChars("", 0), 0);
}

TEST(TextUtils, ComparesNamesIgnoringAsciiCaseOnly) {
  EXPECT_TRUE(SameText("MainIcon", "MAINICON"));
  EXPECT_FALSE(SameText("MainIcon", "MainIcons"));
  EXPECT_FALSE(SameText("\xD0\x96", "\xD0\xB6"));  // Ж and ж: not ASCII letters
  EXPECT_EQ(UpperCaseAscii("FormData-1\xD0\xB6"), "FORMDATA-1\xD0\xB6");
}

TEST(TextUtils, WritesEveryWholeNumberInDecimalAsTheStandardLibraryDoes) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  // Each limb boundary (2^16, 2^32, 2^48), a carry into the top limb, the ends of the range.
  for (std::int64_t value : {std::int64_t{0}, std::int64_t{7}, std::int64_t{-10}, std::int64_t{65535},
                             std::int64_t{65536}, std::int64_t{4294967296}, std::int64_t{-281474976710656},
                             std::int64_t{999999999999999999}, kMax, kMin, kMin + 1}) {
    EXPECT_EQ(DecimalText(value), std::to_string(value));
  }
}

TEST(TextUtils, WipeLeavesNoCharacterInTheBuffer) {
  std::string secret = "Pa55word-that-does-not-fit-a-small-string";
  const char* buffer = secret.data();
  const std::size_t capacity = secret.capacity();
  WipeString(secret);
  EXPECT_TRUE(secret.empty());
  ASSERT_EQ(secret.data(), buffer);  // cleared in place, not released
  std::size_t left = 0;
  for (std::size_t i = 0; i < capacity; ++i) left += buffer[i] != '\0';
  EXPECT_EQ(left, 0u) << "bytes of the secret left in its buffer";
}

}  // namespace
