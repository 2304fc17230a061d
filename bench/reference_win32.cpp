// The main window written directly with Win32 controls, as the start-up and memory reference:
// the same five controls with their texts at their designed places in the system's message
// font (the field kept from input methods, as the program's must be), owned by a zero-sized
// application window that carries the task-bar button (as in the program), the icon group of
// the program file as class icon and as large and small icon of the application window, whose
// icons the main window shows too, nothing else. Built with REFERENCE_EMPTY it is only
// an empty window of the same size and title with the same owner and icons, the floor. Built with REFERENCE_PHASES it
// times, in the process, readying (common controls, window classes, the application window with its icons, the message
// font; of it, the application window's icons alone), building the main window (the window, its icons and its controls
// with their texts and places) and showing it, as bench_startup_phases times the program's, prints
//   build_us <n> show_us <n> ready_us <n> icon_us <n>
// and exits without a message loop.
#include <windows.h>
#include <commctrl.h>
#include <imm.h>
#include <inputscope.h>

#ifdef REFERENCE_PHASES
#include <chrono>
#include <cstdio>
#endif

namespace {
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The program file's icon group as the window's large and small icon.
void LoadIcons(HWND window, HINSTANCE instance) {
  const auto large_icon =
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0);
  const auto small_icon =
      LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0);
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
}

#ifndef REFERENCE_EMPTY
HFONT MessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

// Keeps the field from input methods, as the program's field must be: no input context, and the
// private input scope (SetInputScope, from msctf.dll, which mingw-w64 has no import library for).
void KeepFromInputMethods(HWND field) {
  ImmAssociateContextEx(field, nullptr, 0);
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + 12 >= MAX_PATH) return;
  lstrcpyW(path + length, L"\\msctf.dll");
  if (HMODULE library = LoadLibraryW(path)) {
    using SetInputScopeFunction = HRESULT(WINAPI*)(HWND, InputScope);
    auto* address = reinterpret_cast<void*>(GetProcAddress(library, "SetInputScope"));
    if (auto set = reinterpret_cast<SetInputScopeFunction>(address)) set(field, IS_PRIVATE);
  }
}

HWND Child(HWND parent, HFONT font, DWORD ex_style, const wchar_t* window_class, const wchar_t* text, DWORD style,
           int left, int top, int width, int height) {
  HWND child = CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, left, top, width, height,
                               parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}
#endif
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
#ifdef REFERENCE_PHASES
  using Clock = std::chrono::steady_clock;
  const auto readying = Clock::now();
#endif
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, L"MAINICON");
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpfnWndProc = &OwnerProc;
  window_class.lpszClassName = L"ReferenceOwner";
  RegisterClassExW(&window_class);
  window_class.lpfnWndProc = &WindowProc;
  window_class.lpszClassName = L"ReferenceWindow";
  RegisterClassExW(&window_class);

  // The application window: zero-sized in the middle of the screen, only its task-bar button is
  // seen; it owns the main window.
  HWND owner = CreateWindowExW(
      0, L"ReferenceOwner", L"kvirlind", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
      GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, instance, nullptr);
#ifdef REFERENCE_PHASES
  const auto icons = Clock::now();
#endif
  LoadIcons(owner, instance);
#ifdef REFERENCE_PHASES
  const auto icons_set = Clock::now();
#endif
#ifndef REFERENCE_EMPTY
  // The message font is the widget set's, ready before the window is built, as in the program.
  HFONT font = MessageFont();
#endif
#ifdef REFERENCE_PHASES
  const auto building = Clock::now();
#endif
  RECT outer{361, 236, 361 + 359, 236 + 221};
  AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
  HWND window = CreateWindowExW(0, L"ReferenceWindow", L"Квирлинд", kStyle, outer.left, outer.top,
                                outer.right - outer.left, outer.bottom - outer.top, owner, nullptr, instance, nullptr);
  // The same icons as the application window's, as the program's main window shows them.
  SendMessageW(window, WM_SETICON, ICON_BIG, SendMessageW(owner, WM_GETICON, ICON_BIG, 0));
  SendMessageW(window, WM_SETICON, ICON_SMALL, SendMessageW(owner, WM_GETICON, ICON_SMALL, 0));
#ifndef REFERENCE_EMPTY
  HWND group = CreateWindowExW(0, L"BUTTON", L"Сколько символов будет в пароле?", WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                               0, 0, 359, 132, window, nullptr, instance, nullptr);
  SendMessageW(group, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  const wchar_t* items[] = {L"от 6 до 8 символов", L"от 8 до 15 символов", L"от 16 до 24 символов"};
  for (int i = 0; i < 3; ++i) {
    HWND item = Child(window, font, 0, L"BUTTON", items[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                      8, 22 + i * 35, 343, 35);
    if (i == 0) SendMessageW(item, BM_SETCHECK, BST_CHECKED, 0);
  }
  Child(window, font, 0, L"BUTTON", L"Скопировать в буфер обмена", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 132, 359, 21);
  Child(window, font, 0, L"BUTTON", L"Абракадабра, создайся пароль!", BS_PUSHBUTTON | WS_TABSTOP, 0, 153, 359, 25);
  // The field takes the first focus, as in the program: its caret blinks while the window idles.
  HWND field = Child(window, font, WS_EX_CLIENTEDGE, L"EDIT", L"[Тут будет Ваш пароль]", ES_AUTOHSCROLL | WS_TABSTOP, 0,
                     178, 359, 25);
  KeepFromInputMethods(field);
  Child(window, font, 0, L"STATIC", L"" KVIRLIND_MAKER_URL_W, SS_LEFT, 0, 203, 359, 18);
#endif
#ifdef REFERENCE_PHASES
  const auto showing = Clock::now();
#endif
  ShowWindow(owner, SW_SHOWNOACTIVATE);
  ShowWindow(window, show);
#ifndef REFERENCE_EMPTY
  SetFocus(field);
#endif
  UpdateWindow(window);
#ifdef REFERENCE_PHASES
  const auto shown = Clock::now();
  const auto micro = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
  };
  std::printf("build_us %.0f show_us %.0f ready_us %.0f icon_us %.0f\n", micro(building, showing),
              micro(showing, shown), micro(readying, building), micro(icons, icons_set));
  std::fflush(stdout);
  DestroyWindow(window);
  DestroyWindow(owner);
  return 0;
#else
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
#endif
}
