// The Win32 widget set: the contract (toolkit/native_application.h, native_controls.h,
// native_clipboard.h) over USER32's Unicode functions, which only the NT line of Windows has in
// full; the clipboard still writes the ANSI text a system of the 95 line reads.
//
// What it implements, how, and which tests keep it true:
// - Application (this file, which also creates the widget set's objects): a hidden, zero-sized
//   application window that carries the task-bar button and owns every form; minimising the
//   main window minimises it (test_win32_window_state). A plain GetMessage loop without a dialog
//   manager, which hands the controls' keys to the layer before the controls see them: the layer
//   rules the keys (test_win32_window, the shared window suite).
// - Forms (win32_form.cpp): a window class of our own, made by one CreateWindowEx at its place
//   with its title and the frame the layer decided; its activation is reported and the focus
//   goes to the control the layer names (the shared window suite, test_win32_window_state); a
//   maximised or full-screen state is reported, and taken back when the layer says so
//   (window_manager_x11). An exception of the widget set's own code never leaves a window
//   procedure: it ends the process through the terminate handler.
// - Controls (win32_controls.cpp, which also holds the controls' factory): buttons, check
//   boxes, radio items, group boxes, fields and labels of the system's classes with the system's
//   procedures, as a window written directly has them (win32_window.cpp); their clicks and focus
//   reach the form as notifications. Each is made by one CreateWindowEx with its text, place and
//   visibility, in the message font; radio items, the form's children inside the group box, at
//   the places the layer laid out before the group was made. The field masks its text for the
//   password echo mode (FieldEcho in the shared suite), is named for assistive technology by a
//   static of no size (test_win32_accessible) and overwrites its previous text in place
//   (test_win32_secrets). A field the layer says holds a secret has no input context and the
//   private input scope (the shared suite), and its own copies and cuts (keys, context menu,
//   WM_COPY and WM_CUT) carry the marks of a secret, its messages passing through a procedure of
//   ours on to the control's (every way out in tests/window/secret_exits.cpp).
// - Error box: MessageBox owned by the window the layer names (test_win32_program).
// - Clipboard (win32_clipboard.cpp): CF_UNICODETEXT (CF_TEXT on Windows 95), for a secret with
//   the formats that keep it out of history, cloud sync and clipboard managers; our previous
//   text wiped before it is replaced (test_win32_clipboard, secret_exits, test_win32_secrets).
// - Icons (win32_icons.cpp): the program file's icon group, and the application icon decoded by
//   the system (test_win32_resources).

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <memory>
#include <string>

#include "toolkit/win32/win32_application.h"

#include <optional>

#include "toolkit/exceptions.h"
#include "toolkit/widgetset.h"
#include "toolkit/win32/win32_clipboard.h"
#include "toolkit/win32/win32_controls.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_icons.h"
#include "toolkit/win32/win32_process.h"
#include "toolkit/win32/win32_text.h"
#include "toolkit/win32/win32_window.h"

namespace win32 {
namespace {

constexpr wchar_t kApplicationClass[] = L"KvirlindApplication";

std::optional<TKey> KeyOf(WPARAM vk) {
  switch (vk) {
    case VK_TAB:
      return TKey::Tab;
    case VK_RETURN:
      return TKey::Enter;
    case VK_ESCAPE:
      return TKey::Escape;
    case VK_LEFT:
      return TKey::Left;
    case VK_RIGHT:
      return TKey::Right;
    case VK_UP:
      return TKey::Up;
    case VK_DOWN:
      return TKey::Down;
    default:
      return std::nullopt;
  }
}

DWORD PlatformIdOfSystem() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return VER_PLATFORM_WIN32_NT;
  return info.dwPlatformId;
}

HICON ProgramIcon() {
  // The icon group the program file carries, if any; the system's default otherwise.
  HICON icon = LoadIconW(Process().instance, L"MAINICON");
  return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Closing from the task bar closes the main window, which ends the program.
      if (Process().main_window != nullptr) PostMessageW(Process().main_window, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSCOMMAND: {
      // Minimising the application (from the main window's frame or the task bar) hides the
      // main window with it; restoring brings it back as it was, focus included.
      HWND main = Process().main_window;
      const WPARAM command = wparam & 0xFFF0;
      if (command == SC_MINIMIZE && main != nullptr) ShowWindow(main, SW_HIDE);
      const LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
      if (command == SC_RESTORE && main != nullptr && !IsIconic(hwnd) && !IsWindowVisible(main)) {
        ShowWindow(main, SW_SHOW);
        SetForegroundWindow(main);
      }
      return result;
    }
    case WM_SETFOCUS:
      // The application window is never where the user works: hand activation to the main
      // window unless a modal box has disabled it.
      if (HWND main = Process().main_window; main != nullptr && IsWindowVisible(main) && IsWindowEnabled(main)) {
        SetFocus(main);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Registers the window class `name` with `proc`, the program's icon, the arrow and the windows'
// background: `window_class` carries the parts both classes share from one call to the next.
void RegisterWindowClass(WNDCLASSEXW& window_class, const wchar_t* name, WNDPROC proc) {
  window_class.lpfnWndProc = proc;
  window_class.lpszClassName = name;
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw EOSError("Could not register the window class " + Narrow(name, lstrlenW(name)));
}

HFONT CreateMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    // Systems older than Vista know the structure without its last field.
    metrics.cbSize = offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

class Win32Application : public TNativeApplication {
 public:
  Win32Application() {
    Process().instance = GetModuleHandleW(nullptr);
    Process().platform_id = PlatformIdOfSystem();
  }
  ~Win32Application() override {
    ProcessState& process = Process();
    if (process.app_window != nullptr) DestroyWindow(process.app_window);
    process.app_window = nullptr;
    app_icons_.reset();
    if (process.measure_dc != nullptr) DeleteDC(process.measure_dc);  // the font goes out of it with it
    process.measure_dc = nullptr;
    if (process.font != nullptr) DeleteObject(process.font);
    process.font = nullptr;
  }

  void Init(const std::string& title) override {
    ProcessState& process = Process();
    if (process.app_window != nullptr) {
      SetWindowTextW(process.app_window, Widen(title).c_str());
      return;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    process.font = CreateMessageFont();
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.hInstance = process.instance;
    window_class.hIcon = ProgramIcon();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterWindowClass(window_class, kApplicationClass, &ApplicationProc);
    RegisterWindowClass(window_class, kFormClass, &FormWindowProc);
    // Zero-sized in the middle of the screen, like the classic application windows: only its
    // task-bar button is ever seen.
    process.app_window = CreateWindowExW(0, kApplicationClass, Widen(title).c_str(),
                                         WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                         GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                         nullptr, nullptr, process.instance, nullptr);
    if (process.app_window == nullptr) throw EOSError("Could not create the application window");
  }

  void SetIcon(const TIcon& icon) override {
    if (Process().app_window == nullptr) return;
    if (!app_icons_) app_icons_ = std::make_unique<WindowIcons>();
    app_icons_->Apply(Process().app_window, icon);
  }

  void Run() override {
    MSG message;
    // GetMessage blocks while there is nothing to do; it returns 0 on WM_QUIT and -1 on failure.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchWaitingMessage(message);
  }

  void Terminate() override { PostQuitMessage(0); }

  bool ErrorBox(const std::string& caption, const std::string& text, TNativeForm* owner_form) override {
    // A minimised main window is hidden (the application window stands for it): the box then
    // belongs to the application window.
    HWND owner = owner_form != nullptr ? WindowOf(*owner_form) : nullptr;
    if (owner == nullptr || !IsWindowVisible(owner)) owner = Process().app_window;
    const int answer = MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(),
                                   MB_ICONERROR | MB_OKCANCEL | MB_DEFBUTTON1 | MB_TASKMODAL);
    return answer == IDOK;
  }

  std::string ProgramFileName() const override {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) return "kvirlind";
      if (length < path.size()) return Narrow(path.c_str(), static_cast<int>(length));
      path.resize(path.size() * 2);
    }
  }

 private:
  std::unique_ptr<WindowIcons> app_icons_;
};

}  // namespace

bool TakeControlKey(const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      const auto key = KeyOf(message.wParam);
      if (!key) return false;
      const Binding* binding = BindingOf(message.hwnd);
      if (binding == nullptr || binding->events == nullptr) return false;
      // The key state is the one of this message: GetMessage updated it as it took it.
      const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
      const bool alt = (HIWORD(message.lParam) & KF_ALTDOWN) != 0 || GetKeyState(VK_MENU) < 0;
      const TShiftState shift{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, alt};
      return binding->events->NativeKey(*key, shift, down);
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      // The characters of the keys the layer rules over (Ctrl+Enter gives a line feed): a
      // single-line edit field would beep or insert them.
      const WPARAM c = message.wParam;
      if (c != L'\t' && c != L'\r' && c != L'\n' && c != 0x1B) return false;
      const Binding* binding = BindingOf(message.hwnd);
      return binding != nullptr && binding->events != nullptr;
    }
    default:
      return false;
  }
}

void DispatchWaitingMessage(MSG& message) {
  if (TakeControlKey(message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

std::unique_ptr<TNativeApplication> MakeApplication() { return std::make_unique<Win32Application>(); }

}  // namespace win32

void CreateWidgetSet(TWidgetSet& set) {
  // The clipboard first: it is freed last (widgetset.h).
  set.Clipboard = win32::MakeClipboard();
  set.Application = win32::MakeApplication();
  set.Controls = win32::MakeControls();
}
