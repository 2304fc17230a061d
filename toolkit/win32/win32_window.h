// What the Win32 form and controls share: the binding of each child window to the events it
// reports, and the owner of a child window. (The message loop, which hands the layer its keys,
// is the application's, win32_application.h; measuring text is win32_text.h's.)
//
// The controls are windows of the system's classes (BUTTON, EDIT, STATIC) with the system's
// procedures, as a window written directly has them: no message of theirs passes through code
// of ours, but those of a field that holds a secret, whose own copies the layer makes
// (win32_controls.cpp). What the layer needs of them arrives elsewhere: their notifications (clicks, focus) at
// the form, and their keys in the message loop, where the layer takes them before the control
// sees them, as a dialog manager does. Window handles are bound to their state in tables of the
// process, which cost the window server nothing per message.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/widgetset.h"
#include "toolkit/win32/win32_text.h"

namespace win32 {

/// States bound to windows by handle: a dozen at most, looked up in order. Untyped, so that the
/// program holds one copy of its code whatever the kinds of state.
class WindowStates {
 public:
  void Bind(HWND hwnd, void* state);
  void Unbind(HWND hwnd);
  void* Find(HWND hwnd) const;

 private:
  std::vector<std::pair<HWND, void*>> entries_;
};

/// The state bound to the windows of one kind, by handle.
template <class State>
class WindowTable {
 public:
  void Bind(HWND hwnd, State* state) { states_.Bind(hwnd, state); }
  void Unbind(HWND hwnd) { states_.Unbind(hwnd); }
  State* Find(HWND hwnd) const { return static_cast<State*>(states_.Find(hwnd)); }

 private:
  WindowStates states_;
};

/// What the form and the message loop know about one child window. Named per kind:
///   label        {.transparent = true}
///   push button  {.events = &events, .clicks = true}
///   radio item   {.events = &events, .item = index}
///   other        {.events = &events}, or {} for a window that reports nothing
struct Binding {
  TNativeEvents* events = nullptr;  // takes the window's keys and focus; none for labels
  int item = -1;                    // the radio item the window is, or -1
  bool clicks = false;              // push button: BN_CLICKED goes to the layer
  bool transparent = false;         // label: drawn on the window's own background
  WNDPROC field_proc = nullptr;     // a field that holds a secret: the control's own procedure
};

/// The binding of a child window we made, or nullptr.
Binding* BindingOf(HWND hwnd);

/// The brush of the windows' background (COLOR_BTNFACE).
HBRUSH FaceBrush();

/// Runs `body` and keeps every C++ exception on this side of a window procedure: an exception
/// unwinding through USER32's frames would be undefined behaviour. The layer's events throw
/// none (it reports its own failures); one of this widget set's own code ends the process
/// through the C++ runtime's terminate handler, as an exception nobody catches does.
template <class Body>
LRESULT Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    std::terminate();
  }
}
/// Gives `control` the focus when its window is shown; a hidden window's control gets it from
/// the layer when the window is activated.
void FocusWindow(HWND control);

/// What a child window is made with.
struct ChildWindowParams {
  const wchar_t* window_class = L"Static";  // a system class: Button, Edit or Static
  DWORD style = 0;                          // WS_CHILD, and WS_VISIBLE when visible, are added
  DWORD ex_style = 0;
  const wchar_t* text = L"";
  TRect bounds{};
  bool visible = true;
  Binding binding{};
};

/// Owns a child window and its binding: made in one step (class, text, place, visibility, the
/// message font), destroyed when it goes.
class ChildWindow {
 public:
  ChildWindow() = default;
  ChildWindow(const ChildWindowParams& params, HWND parent) { Create(params, parent); }
  ChildWindow(const ChildWindow&) = delete;
  ChildWindow& operator=(const ChildWindow&) = delete;
  ~ChildWindow() { Reset(); }

  void Create(const ChildWindowParams& params, HWND parent);
  void Reset();
  HWND Hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
  Binding binding_;  // its address is bound to the window: a ChildWindow never moves
};

/// What every native control this widget set makes is beside its kind: the owner of a window.
class WindowOwner {
 public:
  virtual HWND Hwnd() const = 0;

 protected:
  ~WindowOwner() = default;
};

// A native control of kind `Kind` (the form and each child control): its text is its window's
// text. Each class implements the rest of its kind itself, or through exactly one template, so
// that no class can fall back on another's version of a function.
template <class Kind>
class Win32Native : public Kind, public WindowOwner {
 public:
  void* NativeHandle() const override { return Hwnd(); }
  void SetText(const std::string& utf8) override {
    SetWindowTextUtf8(Hwnd(), utf8);
    text_size_ = {};  // measured again when asked
  }
  std::string GetText() const override { return WindowTextUtf8(Hwnd()); }

 protected:
  /// The text's size in the message font (KeptTextSize), for the kinds whose text only the
  /// program sets.
  TSize TextSize() const { return KeptTextSize(Hwnd(), text_size_); }

 private:
  mutable TSize text_size_;
};

}  // namespace win32
