// Windows only, in a process of its own: the secure source's library is loaded at the first
// draw, not at start-up, so that a start without a click never pays for it.
#include <gtest/gtest.h>
#include <windows.h>

#include "gen/random.h"

TEST(RandomSourceLoading, TheLibraryComesWithTheFirstDrawAndStays) {
  ASSERT_EQ(GetModuleHandleW(L"bcrypt.dll"), nullptr) << "bcrypt.dll was loaded before any draw";
  const int draw = Random(SystemRandomWords(), 60);
  EXPECT_GE(draw, 0);
  EXPECT_LT(draw, 60);
  EXPECT_NE(GetModuleHandleW(L"bcrypt.dll"), nullptr) << "a draw came without the secure source's library";
  Random(SystemRandomWords(), 60);
  EXPECT_NE(GetModuleHandleW(L"bcrypt.dll"), nullptr);
}
