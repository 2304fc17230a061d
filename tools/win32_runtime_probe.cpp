// The 32-bit Windows runtime's own check (tools/win32-runtime.sh): makes a window on the display
// and measures a Cyrillic text, as the program does, and says in one line what failed.
//
// Built by the set-up with the machine's i686 mingw compiler; it uses nothing of the project. Each
// way the runtime can be broken shows here first: Wine's X11 driver that did not load leaves the
// window without an X11 window (or makes none), and a Wine without FreeType has no TrueType font.
// Exit code 0 and "window and fonts ok" on standard output, or 1 and the failure.
#include <windows.h>

#include <cstdio>

namespace {

int Fail(const char* what) {
  std::printf("%s\n", what);
  std::fflush(stdout);
  return 1;
}

int CALLBACK CountTrueType(const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM count) {
  if (type & TRUETYPE_FONTTYPE) ++*reinterpret_cast<int*>(count);
  return 1;
}

}  // namespace

int main() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"KvirlindRuntimeProbe";
  if (!RegisterClassW(&window_class)) return Fail("no window class could be registered");
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"Kvirlind runtime probe", WS_OVERLAPPEDWINDOW, 10, 10,
                                200, 100, nullptr, nullptr, instance, nullptr);
  if (!window) return Fail("no window could be made: Wine loaded no graphics driver");
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  // Wine's X11 driver names the X11 window of each of its top-level windows in this property;
  // without the driver there is none.
  if (!GetPropW(window, L"__wine_x11_whole_window"))
    return Fail("the window has no X11 window: Wine's X11 driver (winex11) did not load");

  HDC dc = GetDC(window);
  LOGFONTW wanted{};
  wanted.lfCharSet = RUSSIAN_CHARSET;
  int fonts = 0;
  EnumFontFamiliesExW(dc, &wanted, CountTrueType, reinterpret_cast<LPARAM>(&fonts), 0);
  SIZE size{};
  const wchar_t text[] = L"\x041a\x0432\x0438\x0440\x043b\x0438\x043d\x0434";
  const bool measured = GetTextExtentPoint32W(dc, text, 8, &size) && size.cx > 0;
  ReleaseDC(window, dc);
  DestroyWindow(window);
  if (fonts == 0) return Fail("no TrueType font with Cyrillic letters: Wine found no FreeType library or no fonts");
  if (!measured) return Fail("a Cyrillic text measures nothing wide");
  std::printf("window and fonts ok (%d TrueType font families with Cyrillic letters)\n", fonts);
  return 0;
}
