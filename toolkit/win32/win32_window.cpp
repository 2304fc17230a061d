// The bindings of the child windows, the keys the layer takes from the message loop and the
// child-window owner of the Win32 widget set.
#include "toolkit/win32/win32_window.h"

#include <optional>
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

bool TakeControlKey(const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
      const auto key = KeyOf(message.wParam);
      if (!key) return false;
      const Binding* binding = Bindings().Find(message.hwnd);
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
      const Binding* binding = Bindings().Find(message.hwnd);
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

SIZE MeasureText(const wchar_t* text, int length) {
  SIZE size{0, 0};
  // One memory DC with the font selected, made on first use and kept for the process's life (the
  // widget set frees it): a window DC for each measurement costs the window server a round trip.
  HDC& dc = Process().measure_dc;
  if (dc == nullptr) {
    dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return size;
    SelectObject(dc,
                 Process().font != nullptr ? static_cast<HGDIOBJ>(Process().font) : GetStockObject(DEFAULT_GUI_FONT));
  }
  if (length > 0) {
    GetTextExtentPoint32W(dc, text, length, &size);
  } else {
    GetTextExtentPoint32W(dc, L"Wg", 2, &size);
    size.cx = 0;
  }
  return size;
}

int FontHeight() { return static_cast<int>(MeasureText(L"", 0).cy); }

TSize TextSizeOf(const WideText& text) {
  const SIZE size = MeasureText(text.c_str(), static_cast<int>(text.str().size()));
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

TSize WindowTextSize(HWND hwnd) {
  WideText text;
  ReadWindowText(hwnd, text);
  return TextSizeOf(text);
}

TSize KeptTextSize(HWND hwnd, TSize& kept) {
  if (kept.Height == 0) kept = WindowTextSize(hwnd);
  return kept;
}

void SetWindowTextUtf8(HWND hwnd, const std::string& utf8) {
  WideText text;
  Widen(utf8, text);
  SetWindowTextW(hwnd, text.c_str());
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
