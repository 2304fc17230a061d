// The binding, the subclass procedure and the child-window owner of the Win32 widget set.
#include "toolkit/win32/win32_window.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/exceptions.h"
#include "toolkit/win32/win32_process.h"
#include "toolkit/win32/win32_text.h"

namespace win32 {
namespace {

// The binding of every child window we made, by handle: a dozen at most, looked up in order.
// Kept in the process rather than in the window's GWLP_USERDATA: setting that costs the window
// server a round trip per control.
using BindingList = std::vector<std::pair<HWND, Binding*>>;
BindingList& Bindings() {
  static BindingList bindings;
  return bindings;
}

BindingList::iterator BindingEntry(HWND hwnd) {
  return std::find_if(Bindings().begin(), Bindings().end(), [hwnd](const auto& entry) { return entry.first == hwnd; });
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

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Binding* binding = BindingOf(hwnd);
  if (binding == nullptr || binding->previous == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  const WNDPROC previous = binding->previous;
  return Guarded([&]() -> LRESULT {
    switch (message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP: {
        const auto key = KeyOf(wparam);
        if (!key || binding->events == nullptr) break;
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        const bool alt = (HIWORD(lparam) & KF_ALTDOWN) != 0 || GetKeyState(VK_MENU) < 0;
        const TShiftState shift{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, alt};
        if (binding->events->NativeKey(*key, shift, down)) return 0;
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
        if (binding->events != nullptr) binding->events->NativeFocused(binding->item);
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
  });
}

}  // namespace

Binding* BindingOf(HWND hwnd) {
  const auto found = BindingEntry(hwnd);
  return found != Bindings().end() ? found->second : nullptr;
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

TSize WindowTextSize(HWND hwnd) {
  WideText text;
  ReadWindowText(hwnd, text);
  const SIZE size = MeasureText(text.c_str(), static_cast<int>(text.str().size()));
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

void SetWindowTextUtf8(HWND hwnd, const std::string& utf8) {
  WideText text;
  Widen(utf8, text);
  SetWindowTextW(hwnd, text.c_str());
}

void NativeWindow::Create(const ChildWindow& window, HWND parent, const Binding& binding) {
  const TRect& r = window.bounds;
  hwnd_ = CreateWindowExW(window.ex_style, window.window_class, window.text,
                          window.style | WS_CHILD | (window.visible ? WS_VISIBLE : 0), r.Left, r.Top, r.Width, r.Height,
                          parent, nullptr, Process().instance, nullptr);
  if (hwnd_ == nullptr)
    throw EOSError("Could not create a native " + Narrow(window.window_class, lstrlenW(window.window_class)) +
                   " control");
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Process().font), FALSE);
  binding_ = std::make_unique<Binding>(binding);
  binding_->previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd_, GWLP_WNDPROC));
  Bindings().emplace_back(hwnd_, binding_.get());
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProc));
}

void NativeWindow::Reset() {
  if (hwnd_ == nullptr) return;
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(binding_->previous));
  if (const auto found = BindingEntry(hwnd_); found != Bindings().end()) Bindings().erase(found);
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  binding_.reset();
}

}  // namespace win32
