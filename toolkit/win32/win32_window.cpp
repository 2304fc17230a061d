// The control classes and their window procedure, the bindings and the child-window owner of the
// Win32 widget set.
#include "toolkit/win32/win32_window.h"

#include <cstddef>
#include <optional>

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

// Our control classes: each a system class under its own name, registered again for this
// program with our window procedure. Under the system's names, so that assistive technology and
// automation tools, which know controls by their class name, take them for what they are; a
// class of the program comes before the system's of the same name for the windows it makes.
struct ControlClass {
  const wchar_t* name;
  WNDPROC system_proc = nullptr;  // the system class's procedure, which ours calls on
};
ControlClass control_classes[] = {{L"Button"}, {L"Edit"}};

// Hands a message on to the system class's procedure.
LRESULT CallSystem(const ControlClass& control_class, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(control_class.system_proc, hwnd, message, wparam, lparam);
}

// Handles `message` for a window of `control_class`: keys and focus go to the layer first, a
// group box hands its items' reports on.
LRESULT HandleControlMessage(const ControlClass& control_class, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // The binding travels with CreateWindowEx; from here on, every message finds it.
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    if (create->lpCreateParams != nullptr) Bindings().Bind(hwnd, static_cast<Binding*>(create->lpCreateParams));
  }
  Binding* binding = Bindings().Find(hwnd);
  if (binding == nullptr) return CallSystem(control_class, hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    Bindings().Unbind(hwnd);
    return CallSystem(control_class, hwnd, message, wparam, lparam);
  }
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
        const LRESULT result = CallSystem(control_class, hwnd, message, wparam, lparam);
        if (binding->events != nullptr) binding->events->NativeFocused(binding->item);
        return result;
      }
      case WM_COMMAND:
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORBTN:
        // A group box is no container in USER32: its radio items report to it, and it
        // hands the reports on to the window that holds it.
        if (binding->forward_to != nullptr) return SendMessageW(binding->forward_to, message, wparam, lparam);
        break;
      case WM_NOTIFY:
        // The items' custom-draw notices: the items draw themselves (CDRF_DODEFAULT, which is
        // also what the form would answer).
        if (binding->forward_to != nullptr) return 0;
        break;
      case WM_ERASEBKGND:
        if (binding->forward_to != nullptr) {
          // The group box paints no background of its own, and the form (WS_CLIPCHILDREN)
          // paints none beneath it: the part to paint is the device context's clipping box.
          const auto dc = reinterpret_cast<HDC>(wparam);
          RECT part;
          if (GetClipBox(dc, &part) != ERROR) FillRect(dc, &part, FaceBrush());
          return 1;
        }
        break;
      default:
        break;
    }
    return CallSystem(control_class, hwnd, message, wparam, lparam);
  });
}

template <std::size_t Class>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return HandleControlMessage(control_classes[Class], hwnd, message, wparam, lparam);
}

constexpr WNDPROC kControlProcs[] = {&ControlProc<0>, &ControlProc<1>};

// The name of `child_class`'s window class, registering ours on its first use: the system
// class's description (style, extra bytes, cursor, background) under our procedure, in the
// program's module. Read after the common controls are loaded (the application object loads
// them before any control is made), it is the class the program's manifest chooses (version 6,
// drawn with the visual style), whose procedure draws by the control's kind, whatever the
// class's name.
const wchar_t* ClassName(ChildClass child_class) {
  if (child_class == ChildClass::Static) return L"Static";
  const std::size_t index = child_class == ChildClass::Button ? 0 : 1;
  ControlClass& control_class = control_classes[index];
  if (control_class.system_proc != nullptr) return control_class.name;
  WNDCLASSEXW description{};
  description.cbSize = sizeof description;
  if (!GetClassInfoExW(nullptr, control_class.name, &description))
    throw EOSError("Could not read the window class " + Narrow(control_class.name, lstrlenW(control_class.name)));
  control_class.system_proc = description.lpfnWndProc;
  description.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  description.lpfnWndProc = kControlProcs[index];
  description.hInstance = Process().instance;
  description.lpszClassName = control_class.name;
  if (RegisterClassExW(&description) == 0) {
    control_class.system_proc = nullptr;
    throw EOSError("Could not register the window class " + Narrow(control_class.name, lstrlenW(control_class.name)));
  }
  return control_class.name;
}

}  // namespace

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

void SetWindowTextUtf8(HWND hwnd, const std::string& utf8) {
  WideText text;
  Widen(utf8, text);
  SetWindowTextW(hwnd, text.c_str());
}

void ChildWindow::Create(const ChildWindowParams& params, HWND parent) {
  Reset();
  binding_ = params.binding;
  const wchar_t* class_name = ClassName(params.window_class);
  const bool ours = params.window_class != ChildClass::Static;
  const TRect& r = params.bounds;
  // WS_EX_NOPARENTNOTIFY: nothing of ours listens to WM_PARENTNOTIFY, which would be one more
  // message through the windows above it.
  hwnd_ = CreateWindowExW(params.ex_style | WS_EX_NOPARENTNOTIFY, class_name, params.text,
                          params.style | WS_CHILD | (params.visible ? WS_VISIBLE : 0), r.Left, r.Top, r.Width, r.Height,
                          parent, nullptr, Process().instance, ours ? &binding_ : nullptr);
  if (hwnd_ == nullptr)
    throw EOSError("Could not create a native " + Narrow(class_name, lstrlenW(class_name)) + " control");
  // A static has the system's procedure: its binding (read by the form it lies on) is bound here.
  if (!ours) Bindings().Bind(hwnd_, &binding_);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(Process().font), FALSE);
}

void ChildWindow::Reset() {
  if (hwnd_ == nullptr) return;
  DestroyWindow(hwnd_);
  Bindings().Unbind(hwnd_);  // a static's; a control's went with WM_NCDESTROY
  hwnd_ = nullptr;
}

}  // namespace win32
