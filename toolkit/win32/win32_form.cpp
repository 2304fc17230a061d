// The Win32 form: a top-level window of our own class, owned by the application window, made in
// one step at its place with its title and frame. It reports clicks of its buttons, the close
// request, its activation (the layer then gives the focus back to a control) and a maximised or
// full-screen state the window system gave it; and as the main window, minimises the
// application.
#include <windows.h>

#include <memory>
#include <string>

#include "toolkit/exceptions.h"
#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_icons.h"
#include "toolkit/win32/win32_process.h"
#include "toolkit/win32/win32_text.h"
#include "toolkit/win32/win32_window.h"

namespace win32 {
namespace {

// Posted to a form that must leave a state the window system gave it: back to its last place.
constexpr UINT kTakeBackPlace = WM_APP + 1;

DWORD FormStyle(const TWindowFrame& frame, DWORD& ex_style) {
  ex_style = 0;
  DWORD style = WS_CLIPCHILDREN;
  if (!frame.TitleBar) return style | WS_POPUP;
  style |= WS_CAPTION;
  if (frame.Sizeable) style |= WS_THICKFRAME;
  if (frame.ToolWindow) ex_style |= WS_EX_TOOLWINDOW;
  if (frame.DialogFrame) ex_style |= WS_EX_DLGMODALFRAME;
  if (frame.SystemMenu) style |= WS_SYSMENU;
  if (frame.Minimize) style |= WS_MINIMIZEBOX;
  if (frame.Maximize) style |= WS_MAXIMIZEBOX;
  return style;
}

class Win32Form;

// The form of each window of the form class.
WindowTable<Win32Form>& Forms() {
  static WindowTable<Win32Form> forms;
  return forms;
}

class Win32Form : public Win32Native<TNativeForm> {
 public:
  Win32Form(const TFormState& state, TNativeFormEvents& form_events)
      : form_events_(form_events), main_(state.MainWindow) {
    style_ = FormStyle(state.Frame, ex_style_);
    const RECT outer = OuterRect(state.Bounds);
    const std::wstring title = Widen(state.Text);
    // Owned by the application window: no task-bar button of its own, and it stays above it.
    hwnd_ =
        CreateWindowExW(ex_style_, kFormClass, title.c_str(), style_, outer.left, outer.top, outer.right - outer.left,
                        outer.bottom - outer.top, Process().app_window, nullptr, Process().instance, this);
    if (hwnd_ == nullptr) throw EOSError("Could not create the native window of a form");
    if (main_) Process().main_window = hwnd_;
  }
  ~Win32Form() override {
    if (Process().main_window == hwnd_) Process().main_window = nullptr;
    Forms().Unbind(hwnd_);  // the messages of its destruction go to DefWindowProc
    DestroyWindow(hwnd_);
  }
  HWND Hwnd() const override { return hwnd_; }

  void SetBounds(const TRect& r) override {
    const RECT outer = OuterRect(r);
    SetWindowPos(hwnd_, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void SetVisible(bool visible) override {
    if (!visible) {
      ShowWindow(hwnd_, SW_HIDE);
      return;
    }
    // The task-bar button belongs to the application window; it appears with the first form.
    HWND app_window = Process().app_window;
    if (app_window != nullptr && !IsWindowVisible(app_window)) ShowWindow(app_window, SW_SHOWNOACTIVATE);
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
  }
  void SetFocus(TFocusReason) override {
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
  }
  TSize PreferredSize() const override {
    RECT client{};
    GetClientRect(hwnd_, &client);
    return {static_cast<int>(client.right), static_cast<int>(client.bottom)};
  }
  void ShowApplicationIcon() override { ShowIconsOf(Process().app_window, hwnd_); }
  void TakeBackNormalState() override { PostMessageW(hwnd_, kTakeBackPlace, 0, 0); }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      // The form travels with CreateWindowEx; from here on, every message finds it.
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
      Forms().Bind(hwnd, static_cast<Win32Form*>(create->lpCreateParams));
    }
    Win32Form* self = Forms().Find(hwnd);
    if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
    return Guarded([&] { return self->Handle(hwnd, message, wparam, lparam); });
  }

 private:
  /// The window's rectangle for a client area at `r` on the screen: the frame goes around it.
  RECT OuterRect(const TRect& r) const {
    RECT outer{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
    AdjustWindowRectEx(&outer, style_, FALSE, ex_style_);
    return outer;
  }

  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_CLOSE:
        // Title-bar button, system menu and Alt+F4 all arrive here. The window stays: the layer
        // ends the loop, and the exit frees the window.
        form_events_.NativeCloseRequested();
        return 0;
      case WM_SYSCOMMAND:
        // The main window's minimise (its button, its system menu) minimises the application
        // window, which carries the task-bar button and hides the main window with it;
        // restoring the application from the task bar brings the main window back.
        if ((wparam & 0xFFF0) == SC_MINIMIZE && main_ && Process().app_window != nullptr) {
          SendMessageW(Process().app_window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
          return 0;
        }
        break;
      case WM_COMMAND: {
        // The controls' notifications: a push button's click, and each control's focus (buttons
        // report it with BS_NOTIFY, fields always), once the control has it.
        const Binding* binding = BindingOf(reinterpret_cast<HWND>(lparam));
        if (binding == nullptr || binding->events == nullptr) break;
        const WORD code = HIWORD(wparam);
        if (code == BN_CLICKED && binding->clicks) {
          binding->events->NativeClicked();
          return 0;
        }
        if (code == BN_SETFOCUS || code == EN_SETFOCUS) {
          binding->events->NativeFocused(binding->item);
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
          return reinterpret_cast<LRESULT>(FaceBrush());
        }
        break;
      }
      case WM_SETFOCUS:
        // Without a dialog manager, activation puts the focus on the frame (DefWindowProc's
        // WM_ACTIVATE), as does the application window handing it on: the layer gives it to a
        // control.
        form_events_.NativeActivated();
        return 0;
      case WM_WINDOWPOSCHANGED:
        NoteState(hwnd);
        break;
      case kTakeBackPlace:
        if (IsZoomed(hwnd)) ShowWindow(hwnd, SW_RESTORE);
        else if (placed_)
          SetWindowPos(hwnd, nullptr, place_.x, place_.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }

  // Reports a maximised or full-screen state to the layer, and otherwise remembers the window's
  // place. Some X11 window managers offer full screen to every window whatever its size; under
  // Wine that strips the frame and puts the client area in the screen's corner with the caption
  // above it, where nothing can reach it to undo it: a caption above the screen is taken for
  // full screen. Going back to the last place ends that state too (Wine asks the window manager
  // for it when the window no longer covers the screen).
  void NoteState(HWND hwnd) {
    if (!IsWindowVisible(hwnd) || IsIconic(hwnd)) return;
    if (IsZoomed(hwnd)) return form_events_.NativeGrown();
    if ((style_ & WS_CAPTION) != WS_CAPTION) return;
    RECT window{};
    POINT client{0, 0};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetWindowRect(hwnd, &window) || !ClientToScreen(hwnd, &client) ||
        !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor))
      return;
    if (client.y <= monitor.rcMonitor.top && window.top < monitor.rcMonitor.top) {
      if (placed_) form_events_.NativeGrown();
      return;
    }
    place_ = {window.left, window.top};
    placed_ = true;
  }

  TNativeFormEvents& form_events_;
  bool main_;
  HWND hwnd_ = nullptr;
  POINT place_{};  // the window's last place with its caption on the screen
  bool placed_ = false;
  DWORD style_ = 0;
  DWORD ex_style_ = 0;
};

}  // namespace

LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return Win32Form::Proc(hwnd, message, wparam, lparam);
}

std::unique_ptr<TNativeForm> MakeForm(const TFormState& state, TNativeFormEvents& events) {
  return std::make_unique<Win32Form>(state, events);
}

}  // namespace win32
