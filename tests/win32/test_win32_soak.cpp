// The soak's figures on Win32 (tests/window/soak.cpp): the process's GDI and USER objects, as the
// window driver counts them, see one object more and one less, or the soak could not fail.
#include "tests/win32/win32_fixture.h"

using SoakCounts = Win32WindowTest;

TEST_F(SoakCounts, TheCountsSeeAnObjectComeAndGo) {
  SettleMessages();
  const GuiObjects before = CountGuiObjects();
  ASSERT_GT(before.gdi, 0u);
  ASSERT_GT(before.user, 0u);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, Native(*Form1), nullptr, nullptr, nullptr);
  const GuiObjects during = CountGuiObjects();
  DeleteObject(brush);
  DestroyWindow(window);
  const GuiObjects after = CountGuiObjects();
  EXPECT_EQ(during.gdi, before.gdi + 1);
  EXPECT_EQ(during.user, before.user + 1);
  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.user, before.user);
}
