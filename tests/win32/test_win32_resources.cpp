// The icon and the manifest at work under Wine: the windows show the application icon at the
// system's large and small sizes, the system decodes its PNG image, the classes use the program
// file's icon group, and the manifest brings in version 6 of the common controls. Built with the
// program's own resources.
#include "tests/win32/win32_fixture.h"  // <windows.h> first

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_icon.h"
#include "tests/icon_files.h"
#include "tests/test_files.h"
#include "toolkit/icon.h"
#include "toolkit/resource_list.h"
#include "toolkit/native_application.h"
#include "toolkit/win32/win32_icons.h"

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

// The colour pixels of a native icon of `side` pixels square, top row first, each 0xAARRGGBB;
// empty when it has no such colour bitmap.
std::vector<std::uint32_t> IconPixels(HICON icon, int side) {
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return {};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = side;
  format.bmiHeader.biHeight = -side;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  const int rows = info.hbmColor == nullptr ? 0
                                            : GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(side),
                                                        pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (rows != side) pixels.clear();
  return pixels;
}

std::string ProgramIconFile() {
  std::string file;
  for (std::string_view piece : MainIconPieces()) file.append(piece);
  return file;
}

}  // namespace

TEST(Win32Icons, TheSystemDecodesThePngImageAsTheRendererDrewIt) {
  TIcon program;
  program.LoadFromBytes(ProgramIconFile());
  const TIconImage& png = program.Images()[0];
  ASSERT_TRUE(png.IsPng());
  TIcon bitmap;  // the same picture, as a bitmap icon image our own reader decodes
  bitmap.LoadFromBytes(ReadFile(TestPath("KVIRLIND_BITMAP_ICON_256")));
  ASSERT_FALSE(bitmap.Images()[0].IsPng());
  ASSERT_EQ(bitmap.Images()[0].Width, 256);

  HICON native = win32::IconOfImage(png);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(IconWidth(native), 256);
  const std::vector<std::uint32_t> shown = IconPixels(native, 256);
  DestroyIcon(native);
  ASSERT_EQ(shown.size(), bitmap.Images()[0].Pixels.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i] != bitmap.Images()[0].Pixels[i] && ++differing <= 3)
      ADD_FAILURE() << "pixel " << i << ": the system shows " << std::hex << shown[i] << ", the picture is "
                    << bitmap.Images()[0].Pixels[i];
  EXPECT_EQ(differing, 0u);
}

TEST(Win32Icons, APngImageThatDoesNotDecodeMakesNoIcon) {
  const std::string file = ProgramIconFile();
  TIcon damaged;
  damaged.LoadFromBytes(icon_files::OneImageIco(icon_files::WithDamagedData(icon_files::ImageData(file, 0)), 256));
  EXPECT_EQ(win32::IconOfImage(damaged.Images()[0]), nullptr);
}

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

// The main window shows the icons made for the application window, and an icon a window still
// shows must live on when the application's icon is set again.
TEST_F(ResourcesTest, TheMainWindowStillShowsItsIconAfterTheApplicationsIconIsSetAgain) {
  HWND window = Native(*Form1);
  const auto large_icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  const auto small_icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  ASSERT_NE(large_icon, nullptr);
  ASSERT_NE(small_icon, nullptr);
  TIcon again;
  again.LoadFromBytes(ProgramIconFile());
  NativeApplication().SetIcon(again);
  ASSERT_NE(SendMessageW(AppWindow(), WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(large_icon))
      << "the application window was given new icons";
  for (HICON icon : {large_icon, small_icon}) {
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info)) << "an icon the main window shows was destroyed";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  EXPECT_EQ(IconWidth(large_icon), GetSystemMetrics(SM_CXICON));
}

TEST_F(ResourcesTest, AnIconWhosePngDoesNotDecodeLeavesTheWindowsIconsAsTheyWere) {
  const std::string file = ProgramIconFile();
  TIcon damaged;
  damaged.LoadFromBytes(icon_files::OneImageIco(icon_files::WithDamagedData(icon_files::ImageData(file, 0)), 256));
  HWND window = AppWindow();
  const auto large_icon = SendMessageW(window, WM_GETICON, ICON_BIG, 0);
  const auto small_icon = SendMessageW(window, WM_GETICON, ICON_SMALL, 0);
  ASSERT_NE(large_icon, 0);
  NativeApplication().SetIcon(damaged);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0), large_icon);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), small_icon);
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
