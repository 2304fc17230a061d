// The bindings of the child windows and the child-window owner of the Win32 widget set.
#include "toolkit/win32/win32_window.h"

#include <vector>

#include "toolkit/exceptions.h"
#include "toolkit/win32/win32_process.h"
#include "toolkit/win32/win32_text.h"

namespace win32 {
namespace {

// The binding of every child window we made.
WindowTable<Binding>& Bindings() {
  static WindowTable<Binding> bindings;
  return bindings;
}

}  // namespace

void WindowStates::Bind(HWND hwnd, void* state) {
  Unbind(hwnd);  // a handle the system gave again, of a window destroyed with its parent
  entries_.emplace_back(hwnd, state);
}

void WindowStates::Unbind(HWND hwnd) {
  std::erase_if(entries_, [hwnd](const auto& entry) { return entry.first == hwnd; });
}

void* WindowStates::Find(HWND hwnd) const {
  for (const auto& entry : entries_)
    if (entry.first == hwnd) return entry.second;
  return nullptr;
}

Binding* BindingOf(HWND hwnd) { return Bindings().Find(hwnd); }

HBRUSH FaceBrush() {
  // A system colour's brush follows the colour when the user changes it: read once.
  static const HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  return brush;
}

void FocusWindow(HWND control) {
  // A hidden window cannot take the focus; the layer gives it when the window is activated.
  HWND root = GetAncestor(control, GA_ROOT);
  if (root != nullptr && IsWindowVisible(root)) SetFocus(control);
}

void ChildWindow::Create(const ChildWindowParams& params, HWND parent) {
  Reset();
  binding_ = params.binding;
  const TRect& r = params.bounds;
  // WS_EX_NOPARENTNOTIFY: nothing of ours listens to WM_PARENTNOTIFY, which would be one more
  // message through the windows above it.
  hwnd_ = CreateWindowExW(params.ex_style | WS_EX_NOPARENTNOTIFY, params.window_class, params.text,
                          params.style | WS_CHILD | (params.visible ? WS_VISIBLE : 0), r.Left, r.Top, r.Width, r.Height,
                          parent, nullptr, Process().instance, nullptr);
  if (hwnd_ == nullptr)
    throw EOSError("Could not create a native " + Narrow(params.window_class, lstrlenW(params.window_class)) +
                   " control");
  Bindings().Bind(hwnd_, &binding_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Process().font), FALSE);
}

void ChildWindow::Reset() {
  if (hwnd_ == nullptr) return;
  DestroyWindow(hwnd_);
  Bindings().Unbind(hwnd_);
  hwnd_ = nullptr;
}

}  // namespace win32
