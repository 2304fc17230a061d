// The icon and the manifest at work under Wine: the windows show the application icon at the
// system's large and small sizes, the classes use the program file's icon group, and the
// manifest brings in version 6 of the common controls. Built with the program's own resources.
#include "tests/win32/win32_fixture.h"  // <windows.h> first

#include <commctrl.h>

#include <string_view>

#include "app/main_icon.h"
#include "toolkit/icon.h"
#include "toolkit/resource_list.h"

namespace {

// Width of an icon's colour bitmap, or 0.
int IconWidth(HICON icon) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}
}  // namespace

class ResourcesTest : public Win32WindowTest {
 protected:
  static void SetUpTestSuite() {
    // What the main program does first: the icon entry, read by Initialize.
    ResourceList().Add("MAINICON", "ICO", MainIconPieces());
    Win32WindowTest::SetUpTestSuite();
  }
};

TEST_F(ResourcesTest, ApplicationAndMainWindowShowTheIconAtTheSystemSizes) {
  ASSERT_FALSE(Application->Icon().Empty());
  EXPECT_EQ(Application->Icon().Images().size(), 6u);
  for (HWND window : {AppWindow(), Native(*Form1)}) {
    const auto large_icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    const auto small_icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(large_icon, nullptr);
    ASSERT_NE(small_icon, nullptr);
    EXPECT_EQ(IconWidth(large_icon), GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(IconWidth(small_icon), GetSystemMetrics(SM_CXSMICON));
  }
}

TEST_F(ResourcesTest, WindowClassesUseTheProgramFilesIconGroup) {
  ASSERT_NE(LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"), nullptr);
  for (HWND window : {AppWindow(), Native(*Form1)}) {
    const auto class_icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    EXPECT_EQ(class_icon, LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
    EXPECT_NE(class_icon, LoadIconW(nullptr, IDI_APPLICATION));
  }
}

TEST_F(ResourcesTest, TheManifestBringsVersionSixOfTheCommonControls) {
  // Only the version 6 button answers BCM_GETIDEALSIZE.
  SIZE ideal{};
  EXPECT_TRUE(SendMessageW(Native(*Form1->Button1), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
  EXPECT_GT(ideal.cx, 0);
  EXPECT_GT(ideal.cy, 0);
}
