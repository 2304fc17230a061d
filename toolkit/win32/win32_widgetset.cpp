// The Win32 widget set: native USER32 controls placed by the component layer, which also rules
// the keyboard; a plain GetMessage loop with no dialog manager.
//
// Contents
//   1. Text conversion (UTF-8 <-> UTF-16, buffers wiped after use)
//   2. Process-wide state: instance, message font, application window, platform identifier
//   3. Subclassing: every control's keys and focus go to the component layer first
//   4. Controls: form, button, edit field, check box, label, radio group
//   5. Clipboard
//   6. The widget set
//
// Window handles are bound to our objects through GWLP_USERDATA, which the system classes
// (BUTTON, EDIT, STATIC) leave to the application. Controls are subclassed by replacing their
// window procedure (SetWindowLongPtr), which every Windows version supports.
#include "win32_widgetset.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/extctrls.h"
#include "toolkit/forms.h"
#include "toolkit/graphics.h"
#include "toolkit/stdctrls.h"
#include "toolkit/sysutils.h"
#include "toolkit/widgetset.h"

namespace {

// ---------------------------------------------------------------------------------------------
// 1. Text conversion

/// A UTF-16 buffer that is overwritten before it is released: it may hold a password.
class WideText {
 public:
  WideText() = default;
  explicit WideText(std::size_t units) : text_(units, L'\0') {}
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;
  ~WideText() { Wipe(); }

  wchar_t* data() { return text_.data(); }
  const wchar_t* c_str() const { return text_.c_str(); }
  std::size_t size() const { return text_.size(); }
  void resize(std::size_t units) { text_.resize(units); }
  const std::wstring& str() const { return text_; }

 private:
  void Wipe() {
    if (!text_.empty()) SecureZeroMemory(text_.data(), text_.size() * sizeof(wchar_t));
  }
  std::wstring text_;
};

// Throws std::bad_alloc when the buffer cannot be made; invalid UTF-8 becomes U+FFFD.
void Widen(std::string_view utf8, WideText& out) {
  out.resize(0);
  if (utf8.empty()) return;
  const int length = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (units <= 0) return;
  out.resize(static_cast<std::size_t>(units));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), units);
}

std::wstring Widen(std::string_view utf8) {
  WideText text;
  Widen(utf8, text);
  return text.str();
}

std::string Narrow(const wchar_t* text, int units) {
  if (units <= 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, result.data(), bytes, nullptr, nullptr);
  return result;
}

void ReadWindowText(HWND hwnd, WideText& out) {
  const int length = GetWindowTextLengthW(hwnd);
  out.resize(static_cast<std::size_t>(std::max(length, 0)) + 1);
  const int copied = GetWindowTextW(hwnd, out.data(), static_cast<int>(out.size()));
  out.resize(static_cast<std::size_t>(std::max(copied, 0)));
}

std::string WindowTextUtf8(HWND hwnd) {
  WideText text;
  ReadWindowText(hwnd, text);
  return Narrow(text.c_str(), static_cast<int>(text.size()));
}

bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The layer counts characters (code points); the edit control counts UTF-16 units.
int UnitsFromChars(const std::wstring& text, int chars) {
  int units = 0;
  for (int c = 0; c < chars && units < static_cast<int>(text.size()); ++c) {
    ++units;
    if (units < static_cast<int>(text.size()) && IsLowSurrogate(text[static_cast<std::size_t>(units)])) ++units;
  }
  return units + std::max(0, chars - static_cast<int>(text.size()));
}

int CharsFromUnits(const std::wstring& text, int units) {
  int chars = 0;
  for (int u = 0; u < units && u < static_cast<int>(text.size()); ++u)
    if (!IsLowSurrogate(text[static_cast<std::size_t>(u)])) ++chars;
  return chars;
}

// ---------------------------------------------------------------------------------------------
// 2. Process-wide state

constexpr wchar_t kApplicationClass[] = L"KvirlindApplication";
constexpr wchar_t kFormClass[] = L"KvirlindForm";
// Property on a form's window: the control that had the focus last, given back on activation.
constexpr wchar_t kFocusProperty[] = L"Kvirlind.Focus";

HINSTANCE g_instance = nullptr;
HFONT g_font = nullptr;
HWND g_app_window = nullptr;
HWND g_main_window = nullptr;  // the form shown first: owner of the error box, target of activation
DWORD g_platform_id = VER_PLATFORM_WIN32_NT;  // read once when the widget set is made
bool g_platform_id_injected = false;

DWORD PlatformIdOfSystem() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return VER_PLATFORM_WIN32_NT;
  return info.dwPlatformId;
}

HICON ProgramIcon() {
  // The icon group the program file carries, if any; the system's default otherwise.
  HICON icon = LoadIconW(g_instance, L"MAINICON");
  return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

/// A native icon of `size` pixels made from the image of `icon` that fits that size best
/// (PNG or bitmap icon image alike), or nullptr.
HICON IconOfSize(const TIcon& icon, int size) {
  const int best = icon.BestFit(size);
  if (best < 0) return nullptr;
  const TIconImage& image = icon.Images()[static_cast<std::size_t>(best)];
  return CreateIconFromResourceEx(reinterpret_cast<PBYTE>(const_cast<char*>(image.Data.data())),
                                  static_cast<DWORD>(image.Data.size()), TRUE, 0x00030000, size, size,
                                  LR_DEFAULTCOLOR);
}

/// The large and small icons a window shows, freed with it.
class WindowIcons {
 public:
  WindowIcons() = default;
  WindowIcons(const WindowIcons&) = delete;
  WindowIcons& operator=(const WindowIcons&) = delete;
  ~WindowIcons() { Release(); }

  /// Gives `window` the images of `icon` that fit the system's large and small icon sizes.
  void Apply(HWND window, const TIcon& icon) {
    HICON large_icon = IconOfSize(icon, GetSystemMetrics(SM_CXICON));
    HICON small_icon = IconOfSize(icon, GetSystemMetrics(SM_CXSMICON));
    if (large_icon == nullptr || small_icon == nullptr) {  // an image Windows cannot read: keep the class icon
      if (large_icon != nullptr) DestroyIcon(large_icon);
      if (small_icon != nullptr) DestroyIcon(small_icon);
      return;
    }
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));
    Release();
    large_ = large_icon;
    small_ = small_icon;
  }

 private:
  void Release() {
    if (large_ != nullptr) DestroyIcon(large_);
    if (small_ != nullptr) DestroyIcon(small_);
    large_ = small_ = nullptr;
  }
  HICON large_ = nullptr;
  HICON small_ = nullptr;
};

/// Measures single-line `text` (a sample when empty, for its height) in the message font.
SIZE MeasureText(const std::wstring& text) {
  SIZE size{0, 0};
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return size;
  HGDIOBJ old = SelectObject(dc, g_font != nullptr ? static_cast<HGDIOBJ>(g_font) : GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring sample = text.empty() ? std::wstring(L"Wg") : text;
  GetTextExtentPoint32W(dc, sample.c_str(), static_cast<int>(sample.size()), &size);
  if (text.empty()) size.cx = 0;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

int FontHeight() { return static_cast<int>(MeasureText(L"").cy); }

// ---------------------------------------------------------------------------------------------
// 3. Subclassing

/// What our window procedures know about one native window.
struct Binding {
  TWinControl* control = nullptr;  // nullptr for labels: they take no focus and no keys
  int item = -1;                   // radio item index
  WNDPROC previous = nullptr;      // the class's window procedure
  bool clicks = false;             // push button: BN_CLICKED goes to the layer
  bool transparent = false;        // label: drawn on the window's own background
  bool container = false;          // group box: forwards its items' notifications
};

Binding* BindingOf(HWND hwnd) {
  return hwnd != nullptr ? reinterpret_cast<Binding*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

std::optional<TKey> KeyOf(WPARAM vk) {
  switch (vk) {
    case VK_TAB: return TKey::Tab;
    case VK_RETURN: return TKey::Enter;
    case VK_ESCAPE: return TKey::Escape;
    case VK_LEFT: return TKey::Left;
    case VK_RIGHT: return TKey::Right;
    case VK_UP: return TKey::Up;
    case VK_DOWN: return TKey::Down;
    default: return std::nullopt;
  }
}

// Runs `body` and keeps every C++ exception on this side of the window procedure: an exception
// unwinding through USER32's frames would be undefined behaviour.
template <class Body>
LRESULT Guarded(Body body, LRESULT fallback) noexcept {
  try {
    return body();
  } catch (...) {
    try {
      if (Application != nullptr) Application->HandleException(nullptr);
    } catch (...) {
    }
    return fallback;
  }
}

void RememberFocus(HWND control) {
  if (HWND root = GetAncestor(control, GA_ROOT)) SetPropW(root, kFocusProperty, control);
}

void FocusWindow(HWND control) {
  RememberFocus(control);
  // A hidden window cannot take the focus; the form gives it back when it is activated.
  HWND root = GetAncestor(control, GA_ROOT);
  if (root != nullptr && IsWindowVisible(root)) SetFocus(control);
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Binding* binding = BindingOf(hwnd);
  if (binding == nullptr || binding->previous == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  const WNDPROC previous = binding->previous;
  return Guarded(
      [&]() -> LRESULT {
        switch (message) {
          case WM_KEYDOWN:
          case WM_KEYUP:
          case WM_SYSKEYDOWN:
          case WM_SYSKEYUP: {
            const auto key = KeyOf(wparam);
            if (!key || binding->control == nullptr) break;
            const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
            const bool alt = (HIWORD(lparam) & KF_ALTDOWN) != 0 || GetKeyState(VK_MENU) < 0;
            const TShiftState shift{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, alt};
            if (binding->control->WSKey(*key, shift, down)) return 0;
            break;
          }
          case WM_CHAR:
          case WM_SYSCHAR:
            // The characters of the keys the layer rules over (Ctrl+Enter gives a line feed):
            // a single-line edit field would beep or insert them.
            if (wparam == L'\t' || wparam == L'\r' || wparam == L'\n' || wparam == 0x1B) return 0;
            break;
          case WM_SETFOCUS: {
            const LRESULT result = CallWindowProcW(previous, hwnd, message, wparam, lparam);
            RememberFocus(hwnd);
            if (binding->control != nullptr) binding->control->WSFocused(binding->item);
            return result;
          }
          case WM_COMMAND:
          case WM_CTLCOLORSTATIC:
          case WM_CTLCOLORBTN:
            // A group box is no container in USER32: its radio items report to it, and it
            // hands the reports on to the window that holds it.
            if (binding->container) return SendMessageW(GetParent(hwnd), message, wparam, lparam);
            break;
          case WM_ERASEBKGND:
            if (binding->container) {
              // The group box paints no background of its own, and the form (WS_CLIPCHILDREN)
              // paints none beneath it.
              RECT client;
              GetClientRect(hwnd, &client);
              FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
              return 1;
            }
            break;
          default:
            break;
        }
        return CallWindowProcW(previous, hwnd, message, wparam, lparam);
      },
      0);
}

/// Owns a native child window and its binding; destroys the window (after handing its window
/// procedure back) when it goes.
class NativeWindow {
 public:
  NativeWindow() = default;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;
  ~NativeWindow() { Reset(); }

  void Create(DWORD ex_style, const wchar_t* window_class, DWORD style, HWND parent, const Binding& binding) {
    hwnd_ = CreateWindowExW(ex_style, window_class, L"", style, 0, 0, 0, 0, parent, nullptr, g_instance, nullptr);
    if (hwnd_ == nullptr)
      throw EOSError("Could not create a native " + Narrow(window_class, lstrlenW(window_class)) + " control");
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    binding_ = std::make_unique<Binding>(binding);
    binding_->previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(binding_.get()));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc));
  }

  void Reset() {
    if (hwnd_ == nullptr) return;
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(binding_->previous));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
    binding_.reset();
  }

  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
  std::unique_ptr<Binding> binding_;
};

// ---------------------------------------------------------------------------------------------
// 4. Controls

class Win32Control : public TWSControl {
 public:
  virtual HWND Hwnd() const = 0;

  void SetText(const std::string& utf8) override {
    WideText text;
    Widen(utf8, text);
    SetWindowTextW(Hwnd(), text.c_str());
  }
  std::string GetText() const override { return WindowTextUtf8(Hwnd()); }
  void SetVisible(bool visible) override { ShowWindow(Hwnd(), visible ? SW_SHOWNA : SW_HIDE); }
  void SetFocus() override { FocusWindow(Hwnd()); }
  TSize PreferredSize() const override {
    WideText text;
    ReadWindowText(Hwnd(), text);
    const SIZE size = MeasureText(text.str());
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
  }
};

/// A child control: a system class under our subclass procedure.
class Win32Child : public Win32Control {
 public:
  Win32Child(DWORD ex_style, const wchar_t* window_class, DWORD style, HWND parent, const Binding& binding) {
    window_.Create(ex_style, window_class, style | WS_CHILD, parent, binding);
  }
  HWND Hwnd() const override { return window_.hwnd(); }
  void SetBounds(const TRect& r) override { MoveWindow(Hwnd(), r.Left, r.Top, r.Width, r.Height, TRUE); }

 protected:
  NativeWindow window_;
};

DWORD FormStyle(const TForm& form, DWORD& ex_style) {
  ex_style = 0;
  DWORD style = WS_CLIPCHILDREN;
  switch (form.BorderStyle()) {
    case TBorderStyle::bsNone:
      return style | WS_POPUP;
    case TBorderStyle::bsSingle:
      style |= WS_CAPTION;
      break;
    case TBorderStyle::bsSizeable:
      style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case TBorderStyle::bsDialog:
      style |= WS_CAPTION;
      ex_style |= WS_EX_DLGMODALFRAME;
      break;
    case TBorderStyle::bsToolWindow:
      style |= WS_CAPTION;
      ex_style |= WS_EX_TOOLWINDOW;
      break;
    case TBorderStyle::bsSizeToolWin:
      style |= WS_CAPTION | WS_THICKFRAME;
      ex_style |= WS_EX_TOOLWINDOW;
      break;
  }
  const auto& icons = form.BorderIcons();
  if (icons.SystemMenu) {
    style |= WS_SYSMENU;
    const bool boxes = form.BorderStyle() == TBorderStyle::bsSingle || form.BorderStyle() == TBorderStyle::bsSizeable;
    if (boxes && icons.Minimize) style |= WS_MINIMIZEBOX;
    if (boxes && icons.Maximize) style |= WS_MAXIMIZEBOX;
  }
  return style;
}

class Win32Form : public Win32Control {
 public:
  explicit Win32Form(TForm& form) : form_(form) {
    style_ = FormStyle(form, ex_style_);
    // Owned by the application window: no task-bar button of its own, and it stays above it.
    hwnd_ = CreateWindowExW(ex_style_, kFormClass, L"", style_, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, g_app_window,
                            nullptr, g_instance, this);
    if (hwnd_ == nullptr) throw EOSError("Could not create the native window of " + std::string(form.ClassName()));
  }
  ~Win32Form() override {
    if (g_main_window == hwnd_) g_main_window = nullptr;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    RemovePropW(hwnd_, kFocusProperty);
    DestroyWindow(hwnd_);
  }
  HWND Hwnd() const override { return hwnd_; }

  void SetBounds(const TRect& r) override {
    // `r` is the client area on the screen; the frame goes around it.
    RECT outer{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
    AdjustWindowRectEx(&outer, style_, FALSE, ex_style_);
    SetWindowPos(hwnd_, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void SetVisible(bool visible) override {
    if (!visible) {
      ShowWindow(hwnd_, SW_HIDE);
      return;
    }
    if (g_main_window == nullptr) g_main_window = hwnd_;
    // The task-bar button belongs to the application window; it appears with the first form.
    if (g_app_window != nullptr && !IsWindowVisible(g_app_window)) ShowWindow(g_app_window, SW_SHOWNOACTIVATE);
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
  }
  void SetFocus() override {
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
  }
  TSize PreferredSize() const override {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return {static_cast<int>(client.right), static_cast<int>(client.bottom)};
  }
  void SetIcon(const TIcon& icon) override { icons_.Apply(hwnd_, icon); }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    return Guarded([&] { return self->Handle(hwnd, message, wparam, lparam); }, 0);
  }

 private:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_CLOSE:
        // Title-bar button, system menu and Alt+F4 all arrive here. The window stays: the layer
        // ends the loop, and the exit frees the window.
        form_.WSCloseRequested();
        return 0;
      case WM_COMMAND: {
        const Binding* binding = BindingOf(reinterpret_cast<HWND>(lparam));
        if (binding != nullptr && binding->clicks && HIWORD(wparam) == BN_CLICKED) {
          binding->control->WSClicked();
          return 0;
        }
        break;
      }
      case WM_CTLCOLORSTATIC: {
        const Binding* binding = BindingOf(reinterpret_cast<HWND>(lparam));
        if (binding != nullptr && binding->transparent) {
          // No colour of its own: text over the window's background. The window's brush rather
          // than a hollow one, because the form (WS_CLIPCHILDREN) paints nothing beneath the
          // label and a hollow brush would leave whatever was on the screen there.
          SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
          SetTextColor(reinterpret_cast<HDC>(wparam), GetSysColor(COLOR_WINDOWTEXT));
          return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
      }
      case WM_ACTIVATE:
        // Without a dialog manager, activation would put the focus on the frame: give it back
        // to the control that had it.
        if (LOWORD(wparam) != WA_INACTIVE && HIWORD(wparam) == 0 && RestoreFocus()) return 0;
        break;
      case WM_SETFOCUS:
        if (RestoreFocus()) return 0;
        break;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  bool RestoreFocus() {
    auto control = static_cast<HWND>(GetPropW(hwnd_, kFocusProperty));
    if (control == nullptr || !IsWindow(control) || !IsChild(hwnd_, control) || !IsWindowVisible(control)) return false;
    ::SetFocus(control);
    return true;
  }

  TForm& form_;
  HWND hwnd_ = nullptr;
  DWORD style_ = 0;
  DWORD ex_style_ = 0;
  WindowIcons icons_;  // declared last: freed after the window is destroyed
};

class Win32Button : public Win32Child {
 public:
  Win32Button(TButton& button, HWND parent)
      : Win32Child(0, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, parent, Binding{&button, -1, nullptr, true}) {}
  TSize PreferredSize() const override {
    TSize size = Win32Control::PreferredSize();
    return {size.Width + 2 * GetSystemMetrics(SM_CXEDGE) + 16, size.Height + 2 * GetSystemMetrics(SM_CYEDGE) + 6};
  }
};

class Win32Edit : public Win32Child {
 public:
  Win32Edit(TEdit& edit, HWND parent)
      : Win32Child(WS_EX_CLIENTEDGE, L"EDIT",
                   WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | (edit.EchoMode() == TEchoMode::emNormal ? 0 : ES_PASSWORD),
                   parent, Binding{&edit}) {}
  TSize PreferredSize() const override {
    // The font's height, a one-pixel margin above and below the text, and the sunken border.
    TSize size = Win32Control::PreferredSize();
    return {size.Width + 2 * GetSystemMetrics(SM_CXEDGE) + 4, size.Height + 2 * GetSystemMetrics(SM_CYEDGE) + 2};
  }
  void SetSelection(int start, int length) override {
    WideText text;
    ReadWindowText(Hwnd(), text);
    const int from = UnitsFromChars(text.str(), start);
    const int to = UnitsFromChars(text.str(), start + std::max(length, 0));
    SendMessageW(Hwnd(), EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
  }
  int SelStart() const override { return Selection().first; }
  int SelLength() const override { return Selection().second - Selection().first; }
  void ScrollCaret() override { SendMessageW(Hwnd(), EM_SCROLLCARET, 0, 0); }

 private:
  // Start and end of the selection, in characters.
  std::pair<int, int> Selection() const {
    DWORD start = 0, end = 0;
    SendMessageW(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    WideText text;
    ReadWindowText(Hwnd(), text);
    return {CharsFromUnits(text.str(), static_cast<int>(start)), CharsFromUnits(text.str(), static_cast<int>(end))};
  }
};

/// The size of a check box or radio button: the mark, a gap, the text; at least the mark's height.
TSize MarkedItemSize(const TSize& text) {
  const int mark_width = GetSystemMetrics(SM_CXMENUCHECK);
  const int mark_height = GetSystemMetrics(SM_CYMENUCHECK);
  return {mark_width + 4 + text.Width + 2, std::max(text.Height, mark_height) + 2};
}

class Win32CheckBox : public Win32Child {
 public:
  Win32CheckBox(TCheckBox& box, HWND parent)
      : Win32Child(0, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, parent, Binding{&box}) {}
  TSize PreferredSize() const override { return MarkedItemSize(Win32Control::PreferredSize()); }
  bool GetChecked() const override { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

class Win32Label : public Win32Child {
 public:
  explicit Win32Label(HWND parent)
      : Win32Child(0, L"STATIC", SS_LEFT, parent, Binding{nullptr, -1, nullptr, false, true}) {}
};

// The radio items are children of the group box (so they move with it and are clipped by it);
// the group box, subclassed, forwards their notifications to the form.
class Win32RadioGroup : public Win32Child {
 public:
  Win32RadioGroup(TRadioGroup& group, HWND parent)
      : Win32Child(0, L"BUTTON", BS_GROUPBOX, parent, Binding{&group, -1, nullptr, false, false, true}),
        group_(group) {}
  ~Win32RadioGroup() override { items_.clear(); }

  HWND Item(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(index)]->hwnd()
                                                                  : nullptr;
  }

  TRect ClientRect() const override {
    // Below the caption (one line of the font) and inside the etched frame.
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const int caption = FontHeight();
    constexpr int kFrame = 2;
    return {kFrame, caption, std::max(0, static_cast<int>(client.right) - 2 * kFrame),
            std::max(0, static_cast<int>(client.bottom) - caption - kFrame)};
  }
  void SetItems(const std::vector<std::string>& items) override {
    items_.clear();
    for (const auto& text : items) {
      const bool first = items_.empty();
      auto item = std::make_unique<NativeWindow>();
      item->Create(0, L"BUTTON", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (first ? WS_GROUP | WS_TABSTOP : 0),
                   Hwnd(), Binding{&group_, static_cast<int>(items_.size())});
      WideText wide;
      Widen(text, wide);
      SetWindowTextW(item->hwnd(), wide.c_str());
      items_.push_back(std::move(item));
    }
  }
  int GetItemIndex() const override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (SendMessageW(items_[i]->hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    return -1;
  }
  void SetItemIndex(int index) override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      SendMessageW(items_[i]->hwnd(), BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  TSize ItemPreferredSize(int index) const override {
    HWND item = Item(index);
    if (item == nullptr) return {};
    WideText text;
    ReadWindowText(item, text);
    const SIZE size = MeasureText(text.str());
    return MarkedItemSize({static_cast<int>(size.cx), static_cast<int>(size.cy)});
  }
  void SetItemBounds(int index, const TRect& r) override {
    if (HWND item = Item(index)) MoveWindow(item, r.Left, r.Top, r.Width, r.Height, TRUE);
  }
  void FocusItem(int index) override {
    if (HWND item = Item(index < 0 ? 0 : index)) FocusWindow(item);
  }
  void SetFocus() override { FocusItem(GetItemIndex()); }

 private:
  TRadioGroup& group_;
  std::vector<std::unique_ptr<NativeWindow>> items_;
};

// ---------------------------------------------------------------------------------------------
// 5. Clipboard

/// Holds the clipboard open and closes it on every path out of the copy step.
class ClipboardSession {
 public:
  explicit ClipboardSession(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  ~ClipboardSession() {
    if (open_) CloseClipboard();
  }
  bool open() const { return open_; }

 private:
  bool open_;
};

/// A movable global block that is freed unless the clipboard took it.
class GlobalBlock {
 public:
  explicit GlobalBlock(SIZE_T bytes) : handle_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  ~GlobalBlock() {
    if (handle_ == nullptr) return;
    // A refused block may hold the password: wipe it before it goes back to the system.
    if (void* data = GlobalLock(handle_)) {
      SecureZeroMemory(data, GlobalSize(handle_));
      GlobalUnlock(handle_);
    }
    GlobalFree(handle_);
  }
  HGLOBAL get() const { return handle_; }
  /// Copies `bytes` bytes into the block; false when it cannot be locked.
  bool Fill(const void* data, SIZE_T bytes) {
    void* target = GlobalLock(handle_);
    if (target == nullptr) return false;
    CopyMemory(target, data, bytes);
    GlobalUnlock(handle_);
    return true;
  }
  /// Hands the block to the clipboard as `format`; it stays ours (and is freed) when refused.
  bool Place(UINT format) {
    if (handle_ == nullptr || SetClipboardData(format, handle_) == nullptr) return false;
    handle_ = nullptr;
    return true;
  }

 private:
  HGLOBAL handle_;
};

void PlaceDword(const wchar_t* format_name, DWORD value) {
  const UINT format = RegisterClipboardFormatW(format_name);
  if (format == 0) return;
  GlobalBlock block(sizeof value);
  if (block.get() != nullptr && block.Fill(&value, sizeof value)) block.Place(format);
}

void PlaceEmpty(const wchar_t* format_name) {
  const UINT format = RegisterClipboardFormatW(format_name);
  if (format == 0) return;
  // Only the presence of this format counts, so its block is as small as the system takes: an
  // empty one where accepted, else one zero byte. (Wine refuses an empty block: it copies the
  // data through GlobalLock, which gives no pointer for a block of size zero.)
  GlobalBlock empty(0);
  if (empty.Place(format)) return;
  const char zero = 0;
  GlobalBlock block(1);
  if (block.get() != nullptr && block.Fill(&zero, 1)) block.Place(format);
}

/// Puts the text on the clipboard (already open and emptied) as the platform's text format.
void PlaceText(std::string_view utf8) {
  WideText wide;
  Widen(utf8, wide);  // std::bad_alloc passes to the caller
  const std::size_t units = wide.size();
  if (g_platform_id == VER_PLATFORM_WIN32_WINDOWS) {
    // Windows 95/98/Me: CF_TEXT in the ANSI code page, the block exactly the converted length
    // with its zero byte.
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(units) + 1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(units) + 1, ansi.data(), bytes, nullptr, nullptr);
    TWipeOnExit wipe(ansi);
    GlobalBlock block(static_cast<SIZE_T>(bytes));
    if (block.get() != nullptr && block.Fill(ansi.data(), static_cast<SIZE_T>(bytes))) block.Place(CF_TEXT);
    return;
  }
  // The text and its zero unit: 2 * (n + 1) bytes exactly.
  const SIZE_T bytes = 2 * (units + 1);
  GlobalBlock block(bytes);
  if (block.get() == nullptr) return;
  void* target = GlobalLock(block.get());
  if (target == nullptr) return;
  CopyMemory(target, wide.c_str(), 2 * units);
  static_cast<wchar_t*>(target)[units] = L'\0';
  GlobalUnlock(block.get());
  block.Place(CF_UNICODETEXT);
}

void CopyText(std::string_view utf8) {
  ClipboardSession session(g_app_window);
  if (!session.open()) return;  // another program holds it: the password stays in the field only
  if (!EmptyClipboard()) return;
  PlaceText(utf8);
  // Keeps the password out of the clipboard history, cloud sync and monitoring tools.
  PlaceEmpty(L"ExcludeClipboardContentFromMonitorProcessing");
  PlaceDword(L"CanIncludeInClipboardHistory", 0);
  PlaceDword(L"CanUploadToCloudClipboard", 0);
}

// ---------------------------------------------------------------------------------------------
// 6. The widget set

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      // Closing from the task bar closes the main window, which ends the program.
      if (g_main_window != nullptr) PostMessageW(g_main_window, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETFOCUS:
      // The application window is never where the user works: hand activation to the main
      // window unless a modal box has disabled it.
      if (g_main_window != nullptr && IsWindowVisible(g_main_window) && IsWindowEnabled(g_main_window)) {
        SetFocus(g_main_window);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = proc;
  window_class.hInstance = g_instance;
  window_class.hIcon = ProgramIcon();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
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

class Win32WidgetSet : public TWidgetSet {
 public:
  Win32WidgetSet() {
    g_instance = GetModuleHandleW(nullptr);
    if (!g_platform_id_injected) g_platform_id = PlatformIdOfSystem();
  }
  ~Win32WidgetSet() override {
    if (g_app_window != nullptr) DestroyWindow(g_app_window);
    g_app_window = nullptr;
    app_icons_.reset();
    if (g_font != nullptr) DeleteObject(g_font);
    g_font = nullptr;
  }

  void AppInit(const std::string& title) override {
    if (g_app_window != nullptr) {
      SetWindowTextW(g_app_window, Widen(title).c_str());
      return;
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    g_font = CreateMessageFont();
    RegisterWindowClass(kApplicationClass, &ApplicationProc);
    RegisterWindowClass(kFormClass, &Win32Form::Proc);
    // Zero-sized in the middle of the screen, like the classic application windows: only its
    // task-bar button is ever seen.
    g_app_window = CreateWindowExW(0, kApplicationClass, Widen(title).c_str(),
                                   WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                   GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                                   nullptr, nullptr, g_instance, nullptr);
    if (g_app_window == nullptr) throw EOSError("Could not create the application window");
  }

  void AppSetIcon(const TIcon& icon) override {
    if (g_app_window == nullptr) return;
    if (!app_icons_) app_icons_ = std::make_unique<WindowIcons>();
    app_icons_->Apply(g_app_window, icon);
  }

  void AppRun() override {
    MSG message;
    // GetMessage blocks while there is nothing to do; it returns 0 on WM_QUIT and -1 on failure.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  void AppTerminate() override { PostQuitMessage(0); }

  bool ErrorBox(const std::string& caption, const std::string& text) override {
    HWND owner = g_main_window != nullptr && IsWindowVisible(g_main_window) ? g_main_window : g_app_window;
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

  std::unique_ptr<TWSControl> CreateHandle(TControl& control, TWSControl* parent) override {
    HWND parent_window = parent != nullptr ? static_cast<Win32Control*>(parent)->Hwnd() : nullptr;
    if (auto* form = dynamic_cast<TForm*>(&control)) return std::make_unique<Win32Form>(*form);
    if (parent_window == nullptr)
      throw EOSError("The Win32 widget set needs a parent window for " + std::string(control.ClassName()));
    if (auto* button = dynamic_cast<TButton*>(&control)) return std::make_unique<Win32Button>(*button, parent_window);
    if (auto* edit = dynamic_cast<TEdit*>(&control)) return std::make_unique<Win32Edit>(*edit, parent_window);
    if (auto* box = dynamic_cast<TCheckBox*>(&control)) return std::make_unique<Win32CheckBox>(*box, parent_window);
    if (auto* group = dynamic_cast<TRadioGroup*>(&control))
      return std::make_unique<Win32RadioGroup>(*group, parent_window);
    if (dynamic_cast<TLabel*>(&control) != nullptr) return std::make_unique<Win32Label>(parent_window);
    throw EOSError("The Win32 widget set has no control for class " + std::string(control.ClassName()));
  }

  void ClipboardSetText(const std::string& utf8) override { CopyText(utf8); }

 private:
  std::unique_ptr<WindowIcons> app_icons_;
};

}  // namespace

std::unique_ptr<TWidgetSet> CreateWidgetSet() { return std::make_unique<Win32WidgetSet>(); }

void* Win32ApplicationWindow() { return g_app_window; }

void* Win32Window(const TControl& control) {
  auto* native = dynamic_cast<Win32Control*>(control.Handle());
  return native != nullptr ? native->Hwnd() : nullptr;
}

void* Win32RadioItem(const TRadioGroup& group, int index) {
  auto* native = dynamic_cast<Win32RadioGroup*>(group.Handle());
  return native != nullptr ? native->Item(index) : nullptr;
}

void Win32SetPlatformIdForTesting(unsigned long id) {
  g_platform_id = id;
  g_platform_id_injected = true;
}
