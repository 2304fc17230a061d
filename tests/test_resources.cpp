// The resource list: joining pieces, upper-case types and lookup without regard to case.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "toolkit/resource_list.h"

TEST(ResourceList, JoinsPiecesInOrderAndUppercasesType) {
  TLResourceList list;
  // The empty second piece adds nothing and ends nothing: "ab", "", "cde" and "f" join to the six
  // characters "abcdef".
  list.Add("MainIcon", "ico", {"ab", "", "cde", "f"});
  const TLResource* entry = list.Find("MainIcon");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Value, "abcdef");
  EXPECT_EQ(entry->ValueType, "ICO");
  EXPECT_EQ(entry->Name, "MainIcon");
}

// No pieces at all differs from pieces that are all empty: here no entry is made, so the lookup
// gives null, while the next test's two empty pieces do make one.
TEST(ResourceList, NoPiecesAddsNothing) {
  TLResourceList list;
  list.Add("Empty", "FORMDATA", std::vector<std::string_view>{});
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.Find("Empty"), nullptr);
}

TEST(ResourceList, EmptyPiecesGiveAnEmptyValueEntry) {
  TLResourceList list;
  list.Add("Blank", "x", {"", ""});
  ASSERT_NE(list.Find("blank"), nullptr);
  EXPECT_TRUE(list.Find("blank")->Value.empty());
}

TEST(ResourceList, FindIgnoresLetterCaseOnly) {
  TLResourceList list;
  list.Add("TForm1", "FORMDATA", {"TPF0"});
  list.Add("MAINICON", "ICO", {"icon"});
  for (std::string_view name : {"TForm1", "tform1", "TFORM1", "tFoRm1"}) {
    ASSERT_NE(list.Find(name), nullptr) << name;
    // With two entries in the list, comparing the value shows that the right one was found, not
    // merely some entry.
    EXPECT_EQ(list.Find(name)->Value, "TPF0") << name;
  }
  for (std::string_view name : {"mainicon", "MainIcon", "MAINICON"}) {
    ASSERT_NE(list.Find(name), nullptr) << name;
    EXPECT_EQ(list.Find(name)->Value, "icon") << name;
  }
  // Near misses: a prefix, one character too many, a trailing space and the empty name. The whole
  // name must match, and nothing is trimmed.
  for (std::string_view name : {"TForm", "TForm12", "MAINICON ", ""}) EXPECT_EQ(list.Find(name), nullptr) << name;
}

TEST(ResourceList, SplittingHasNoEffectOnTheValue) {
  TLResourceList one, many;
  const std::string_view value = "0123456789abcdef";
  one.Add("E", "T", {value});
  // The cuts give "012", "3" and "456789abcdef".
  many.Add("E", "T", {value.substr(0, 3), value.substr(3, 1), value.substr(4)});
  EXPECT_EQ(one.Find("e")->Value, many.Find("e")->Value);
}
