// What the Win32 form and controls share: the binding of a native window to the events it
// reports, the subclass procedure that hands keys and focus to the component layer first, the
// owner of a child window, and measuring text in the message font.
//
// Window handles are bound to their bindings in a table of the process. Controls are subclassed
// by replacing their window procedure (SetWindowLongPtr), which every Windows version supports.
#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <string>

#include "toolkit/geometry.h"
#include "toolkit/widgetset.h"
#include "toolkit/win32/win32_text.h"

namespace win32 {

/// What our window procedures know about one native window.
struct Binding {
  TNativeEvents* events = nullptr;  // nullptr for labels: they take no focus and no keys
  int item = -1;                    // radio item index
  WNDPROC previous = nullptr;       // the class's window procedure
  bool clicks = false;              // push button: BN_CLICKED goes to the layer
  bool transparent = false;         // label: drawn on the window's own background
  bool container = false;           // group box: forwards its items' notifications
};

Binding* BindingOf(HWND hwnd);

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

/// The size of `text` in the message font; the font's height for an empty text.
SIZE MeasureText(const wchar_t* text, int length);
int FontHeight();
/// The window text's size in the message font.
TSize WindowTextSize(HWND hwnd);
void SetWindowTextUtf8(HWND hwnd, const std::string& utf8);

/// What a child window is made with.
struct ChildWindow {
  DWORD ex_style = 0;
  const wchar_t* window_class = nullptr;
  DWORD style = 0;  // WS_CHILD and WS_VISIBLE are added
  const wchar_t* text = L"";
  TRect bounds;
  bool visible = true;
};

/// Owns a native child window and its binding: made in one step (class, text, place, visibility,
/// the message font, our subclass procedure), destroyed (after handing its window procedure
/// back) when it goes.
class NativeWindow {
 public:
  NativeWindow() = default;
  NativeWindow(const NativeWindow&) = delete;
  NativeWindow& operator=(const NativeWindow&) = delete;
  ~NativeWindow() { Reset(); }

  void Create(const ChildWindow& window, HWND parent, const Binding& binding);
  void Reset();
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
  std::unique_ptr<Binding> binding_;
};

/// What every native control this widget set makes is beside its kind: a window.
class ControlWindow {
 public:
  virtual HWND Hwnd() const = 0;

 protected:
  ~ControlWindow() = default;
};

// The text every kind of native control keeps as its window's text. Each class implements the
// rest of its kind itself, or through exactly one template, so that no class can fall back on
// another's version of a function.
template <class Kind>
class Win32Control : public Kind, public ControlWindow {
 public:
  void SetText(const std::string& utf8) override { SetWindowTextUtf8(Hwnd(), utf8); }
  std::string GetText() const override { return WindowTextUtf8(Hwnd()); }

 protected:
  /// The window text's size in the message font.
  TSize TextSize() const { return WindowTextSize(Hwnd()); }
};

}  // namespace win32
