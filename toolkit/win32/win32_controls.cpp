// The Win32 controls: system window classes under one subclass procedure that hands the keys
// and the focus to the component layer first; a form is a window of our own class.
//
// Window handles are bound to our objects through GWLP_USERDATA, which the system classes
// (BUTTON, EDIT, STATIC) leave to the application. Controls are subclassed by replacing their
// window procedure (SetWindowLongPtr), which every Windows version supports.
#include "toolkit/win32/win32_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/application_link.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/edit.h"
#include "toolkit/exceptions.h"
#include "toolkit/form.h"
#include "toolkit/radio_group.h"
#include "toolkit/text_utils.h"
#include "toolkit/win32/win32_icons.h"
#include "toolkit/win32/win32_process.h"
#include "toolkit/win32/win32_text.h"

namespace win32 {
namespace {

// Property on a form's window: the control that had the focus last, given back on activation.
constexpr wchar_t kFocusProperty[] = L"Kvirlind.Focus";
// Posted to a form whose caption left the screen: it goes back to its last place.
constexpr UINT kTakeBackPlace = WM_APP + 1;

SIZE MeasureText(const std::wstring& text) {
  SIZE size{0, 0};
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return size;
  HGDIOBJ old = SelectObject(
      dc, Process().font != nullptr ? static_cast<HGDIOBJ>(Process().font) : GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring sample = text.empty() ? std::wstring(L"Wg") : text;
  GetTextExtentPoint32W(dc, sample.c_str(), static_cast<int>(sample.size()), &size);
  if (text.empty()) size.cx = 0;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

int FontHeight() { return static_cast<int>(MeasureText(L"").cy); }

/// What our window procedures know about one native window.
struct Binding {
  TWindowedControl* control = nullptr;  // nullptr for labels: they take no focus and no keys
  int item = -1;                        // radio item index
  WNDPROC previous = nullptr;           // the class's window procedure
  bool clicks = false;                  // push button: BN_CLICKED goes to the layer
  bool transparent = false;             // label: drawn on the window's own background
  bool container = false;               // group box: forwards its items' notifications
};

Binding* BindingOf(HWND hwnd) {
  return hwnd != nullptr ? reinterpret_cast<Binding*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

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

// Runs `body` and keeps every C++ exception on this side of the window procedure: an exception
// unwinding through USER32's frames would be undefined behaviour.
template <class Body>
LRESULT Guarded(Body body, LRESULT fallback) noexcept {
  try {
    return body();
  } catch (...) {
    try {
      if (TApplicationLink* app = ApplicationLink()) app->HandleException(nullptr);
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
            if (binding->control->NativeKey(*key, shift, down)) return 0;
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
            if (binding->control != nullptr) binding->control->NativeFocused(binding->item);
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
    hwnd_ =
        CreateWindowExW(ex_style, window_class, L"", style, 0, 0, 0, 0, parent, nullptr, Process().instance, nullptr);
    if (hwnd_ == nullptr)
      throw EOSError("Could not create a native " + Narrow(window_class, lstrlenW(window_class)) + " control");
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Process().font), FALSE);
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
// Controls

// The shared work of the templates below, once for every kind.
void SetWindowTextUtf8(HWND hwnd, const std::string& utf8) {
  WideText text;
  Widen(utf8, text);
  SetWindowTextW(hwnd, text.c_str());
}

TSize WindowTextSize(HWND hwnd) {
  WideText text;
  ReadWindowText(hwnd, text);
  const SIZE size = MeasureText(text.str());
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

// The text every kind of native control keeps as its window's text. Each class implements the
// rest of its kind itself, or through exactly one of the templates below, so that no class can
// fall back on another's version of a function.
template <class Kind>
class Win32Control : public Kind, public ControlWindow {
 public:
  void SetText(const std::string& utf8) override { SetWindowTextUtf8(Hwnd(), utf8); }
  std::string GetText() const override { return WindowTextUtf8(Hwnd()); }

 protected:
  /// The window text's size in the message font.
  TSize TextSize() const { return WindowTextSize(Hwnd()); }
};

/// A child control: a system class under our subclass procedure.
template <class Kind>
class Win32Child : public Win32Control<Kind> {
 public:
  Win32Child(DWORD ex_style, const wchar_t* window_class, DWORD style, HWND parent, const Binding& binding) {
    window_.Create(ex_style, window_class, style | WS_CHILD, parent, binding);
  }
  HWND Hwnd() const override { return window_.hwnd(); }
  void SetBounds(const TRect& r) override { MoveWindow(Hwnd(), r.Left, r.Top, r.Width, r.Height, TRUE); }
  void SetVisible(bool visible) override { ShowWindow(Hwnd(), visible ? SW_SHOWNA : SW_HIDE); }

 protected:
  NativeWindow window_;
};

/// A child control that takes the focus.
template <class Kind>
class Win32FocusChild : public Win32Child<Kind> {
 public:
  using Win32Child<Kind>::Win32Child;
  void SetFocus() override { FocusWindow(this->Hwnd()); }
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

class Win32Form : public Win32Control<TNativeForm> {
 public:
  explicit Win32Form(TForm& form) : form_(form) {
    style_ = FormStyle(form, ex_style_);
    // Owned by the application window: no task-bar button of its own, and it stays above it.
    hwnd_ = CreateWindowExW(ex_style_, kFormClass, L"", style_, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0,
                            Process().app_window, nullptr, Process().instance, this);
    if (hwnd_ == nullptr) throw EOSError("Could not create the native window of " + std::string(form.ClassName()));
  }
  ~Win32Form() override {
    if (Process().main_window == hwnd_) Process().main_window = nullptr;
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
    if (Process().main_window == nullptr) Process().main_window = hwnd_;
    // The task-bar button belongs to the application window; it appears with the first form.
    HWND app_window = Process().app_window;
    if (app_window != nullptr && !IsWindowVisible(app_window)) ShowWindow(app_window, SW_SHOWNOACTIVATE);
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
        form_.NativeCloseRequested();
        return 0;
      case WM_SYSCOMMAND:
        // The main window's minimise (its button, its system menu) minimises the application
        // window, which carries the task-bar button and hides the main window with it;
        // restoring the application from the task bar brings the main window back.
        if ((wparam & 0xFFF0) == SC_MINIMIZE && Process().main_window == hwnd && Process().app_window != nullptr) {
          SendMessageW(Process().app_window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
          return 0;
        }
        break;
      case WM_COMMAND: {
        const Binding* binding = BindingOf(reinterpret_cast<HWND>(lparam));
        if (binding != nullptr && binding->clicks && HIWORD(wparam) == BN_CLICKED) {
          binding->control->NativeClicked();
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
      case WM_WINDOWPOSCHANGED:
        KeepCaptionOnScreen(hwnd);
        break;
      case kTakeBackPlace:
        if (placed_) SetWindowPos(hwnd, nullptr, place_.x, place_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  // A window of fixed size keeps its caption on the screen. Some X11 window managers offer full
  // screen to every window whatever its size; under Wine that strips the frame and puts the
  // client area in the screen's corner with the caption above it, where nothing can reach it to
  // undo it. Such a window goes back to its last place, which ends the full-screen state too
  // (Wine asks the window manager for it when the window no longer covers the screen).
  void KeepCaptionOnScreen(HWND hwnd) {
    if ((style_ & WS_THICKFRAME) != 0 || (style_ & WS_CAPTION) != WS_CAPTION) return;
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) return;
    RECT window{};
    POINT client{0, 0};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetWindowRect(hwnd, &window) || !ClientToScreen(hwnd, &client) ||
        !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    if (client.y <= monitor.rcMonitor.top && window.top < monitor.rcMonitor.top) {
      if (placed_) PostMessageW(hwnd, kTakeBackPlace, 0, 0);
      return;
    }
    place_ = {window.left, window.top};
    placed_ = true;
  }

  bool RestoreFocus() {
    auto control = static_cast<HWND>(GetPropW(hwnd_, kFocusProperty));
    if (control == nullptr || !IsWindow(control) || !IsChild(hwnd_, control) || !IsWindowVisible(control)) return false;
    ::SetFocus(control);
    return true;
  }

  TForm& form_;
  HWND hwnd_ = nullptr;
  POINT place_{};  // the window's last place with its caption on the screen
  bool placed_ = false;
  DWORD style_ = 0;
  DWORD ex_style_ = 0;
  WindowIcons icons_;  // declared last: freed after the window is destroyed
};

class Win32Button : public Win32FocusChild<TNativeButton> {
 public:
  Win32Button(TButton& button, HWND parent)
      : Win32FocusChild(0, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, parent, Binding{&button, -1, nullptr, true}) {}
  TSize PreferredSize() const override {
    TSize size = TextSize();
    return {size.Width + 2 * GetSystemMetrics(SM_CXEDGE) + 16, size.Height + 2 * GetSystemMetrics(SM_CYEDGE) + 6};
  }
};

class Win32Edit : public Win32FocusChild<TNativeEdit> {
 public:
  Win32Edit(TEdit& edit, HWND parent)
      : Win32FocusChild(
            WS_EX_CLIENTEDGE, L"EDIT",
            WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | (edit.EchoMode() == TEchoMode::emNormal ? 0 : ES_PASSWORD), parent,
            Binding{&edit}) {}
  ~Win32Edit() override { name_.Reset(); }
  void SetText(const std::string& utf8) override {
    OverwriteText();
    SetWindowTextUtf8(Hwnd(), utf8);
  }
  void SetAccessibleName(const std::string& utf8) override {
    // An edit control has no caption: MSAA names it by the static text that comes just before
    // it among its siblings (the window created before it), which on this window is the
    // maker's address. A static of no size, holding the name, goes in between: nothing shows,
    // and the field is announced by its own name.
    if (name_.hwnd() == nullptr)
      name_.Create(0, L"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, GetParent(Hwnd()), Binding{});
    WideText text;
    Widen(utf8, text);
    SetWindowTextW(name_.hwnd(), text.c_str());
    HWND before = GetWindow(Hwnd(), GW_HWNDPREV);
    if (before != name_.hwnd())
      SetWindowPos(name_.hwnd(), before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  TSize PreferredSize() const override {
    // The font's height, a one-pixel margin above and below the text, and the sunken border.
    TSize size = TextSize();
    return {size.Width + 2 * GetSystemMetrics(SM_CXEDGE) + 4, size.Height + 2 * GetSystemMetrics(SM_CYEDGE) + 2};
  }
  void SetSelection(int start, int length) override {
    WideText text;
    ReadWindowText(Hwnd(), text);
    const int from = Utf16UnitsFromChars(text.units(), start);
    const int to = Utf16UnitsFromChars(text.units(), start + std::max(length, 0));
    SendMessageW(Hwnd(), EM_SETSEL, static_cast<WPARAM>(from), static_cast<LPARAM>(to));
  }
  int SelStart() const override { return Selection().first; }
  int SelLength() const override { return Selection().second - Selection().first; }
  void ScrollCaret() override { SendMessageW(Hwnd(), EM_SCROLLCARET, 0, 0); }

 private:
  // The edit control replaces its text inside its own buffer: a shorter text leaves the end of
  // the previous one (a password) behind its own, and a longer one may move the buffer and free
  // the old one as it is. Spaces as many as the previous text first take its place in the same
  // buffer, so that nothing of it is left either way.
  void OverwriteText() {
    const int length = GetWindowTextLengthW(Hwnd());
    if (length <= 0) return;
    const std::wstring spaces(static_cast<std::size_t>(length), L' ');
    SetWindowTextW(Hwnd(), spaces.c_str());
  }

  // Start and end of the selection, in characters.
  std::pair<int, int> Selection() const {
    DWORD start = 0, end = 0;
    SendMessageW(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    WideText text;
    ReadWindowText(Hwnd(), text);
    return {CharsFromUtf16Units(text.units(), static_cast<int>(start)),
            CharsFromUtf16Units(text.units(), static_cast<int>(end))};
  }

  NativeWindow name_;  // the field's name for assistive technology, if it has one
};

/// The size of a check box or radio button: the mark, a gap, the text; at least the mark's height.
TSize MarkedItemSize(const TSize& text) {
  const int mark_width = GetSystemMetrics(SM_CXMENUCHECK);
  const int mark_height = GetSystemMetrics(SM_CYMENUCHECK);
  return {mark_width + 4 + text.Width + 2, std::max(text.Height, mark_height) + 2};
}

class Win32CheckBox : public Win32FocusChild<TNativeCheckBox> {
 public:
  Win32CheckBox(TCheckBox& box, HWND parent)
      : Win32FocusChild(0, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, parent, Binding{&box}) {}
  TSize PreferredSize() const override { return MarkedItemSize(TextSize()); }
  bool GetChecked() const override { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

class Win32Label : public Win32Child<TNativeLabel> {
 public:
  explicit Win32Label(HWND parent)
      // One line, whatever the text: a plain SS_LEFT static wraps at spaces, and its second line
      // would lie below the label's height. Ampersands are shown, not taken for mnemonics.
      : Win32Child(0, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, parent, Binding{nullptr, -1, nullptr, false, true}) {}
  TSize PreferredSize() const override { return TextSize(); }
};

// The radio items are children of the group box (so they move with it and are clipped by it);
// the group box, subclassed, forwards their notifications to the form.
class Win32RadioGroup : public Win32Child<TNativeRadioGroup> {
 public:
  Win32RadioGroup(TRadioGroup& group, HWND parent)
      : Win32Child(0, L"BUTTON", BS_GROUPBOX, parent, Binding{&group, -1, nullptr, false, false, true}),
        group_(group) {}
  ~Win32RadioGroup() override { items_.clear(); }

  HWND Item(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(index)]->hwnd()
                                                                 : nullptr;
  }

  /// The caption's size; the group's own size is the one it is given.
  TSize PreferredSize() const override { return TextSize(); }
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
  void SetFocus() override {
    const int chosen = GetItemIndex();
    if (HWND item = Item(chosen < 0 ? 0 : chosen)) FocusWindow(item);
  }

 private:
  TRadioGroup& group_;
  std::vector<std::unique_ptr<NativeWindow>> items_;
};

}  // namespace

LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return Win32Form::Proc(hwnd, message, wparam, lparam);
}

std::unique_ptr<TNativeForm> MakeForm(TForm& form) { return std::make_unique<Win32Form>(form); }
std::unique_ptr<TNativeButton> MakeButton(TButton& button, HWND parent) {
  return std::make_unique<Win32Button>(button, parent);
}
std::unique_ptr<TNativeEdit> MakeEdit(TEdit& edit, HWND parent) { return std::make_unique<Win32Edit>(edit, parent); }
std::unique_ptr<TNativeCheckBox> MakeCheckBox(TCheckBox& box, HWND parent) {
  return std::make_unique<Win32CheckBox>(box, parent);
}
std::unique_ptr<TNativeLabel> MakeLabel(HWND parent) { return std::make_unique<Win32Label>(parent); }
std::unique_ptr<TNativeRadioGroup> MakeRadioGroup(TRadioGroup& group, HWND parent) {
  return std::make_unique<Win32RadioGroup>(group, parent);
}

HWND WindowOf(const TNativeControl& native) {
  auto* window = dynamic_cast<const ControlWindow*>(&native);
  return window != nullptr ? window->Hwnd() : nullptr;
}

HWND RadioItemWindow(const TNativeRadioGroup& group, int index) {
  auto* native = dynamic_cast<const Win32RadioGroup*>(&group);
  return native != nullptr ? native->Item(index) : nullptr;
}

}  // namespace win32
