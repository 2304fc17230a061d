// The Win32 child controls: system window classes under our subclass procedure
// (win32_window.h), each made in one step from its whole state.
#include "toolkit/win32/win32_controls.h"

#include <commctrl.h>
#include <imm.h>
#include <inputscope.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/win32/win32_text.h"
#include "toolkit/win32/win32_window.h"

namespace win32 {
namespace {

/// Makes `window` from a control's state: its text, place and visibility.
void CreateChild(NativeWindow& window, DWORD ex_style, const wchar_t* window_class, DWORD style,
                 const TNativeState& state, HWND parent, const Binding& binding) {
  WideText text;
  Widen(state.Text, text);
  window.Create({ex_style, window_class, style, text.c_str(), state.Bounds, state.Visible}, parent, binding);
}

/// A child control: a system class under our subclass procedure.
template <class Kind>
class Win32Child : public Win32Control<Kind> {
 public:
  Win32Child(DWORD ex_style, const wchar_t* window_class, DWORD style, const TNativeState& state, HWND parent,
             const Binding& binding) {
    CreateChild(window_, ex_style, window_class, style, state, parent, binding);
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
  void SetFocus(TFocusReason) override { FocusWindow(this->Hwnd()); }
};

DWORD TabStopStyle(const TNativeState& state) { return state.TabStop ? WS_TABSTOP : 0; }

// A function of a system library, loaded from the system folder at the first use and kept for
// the run; nullptr where the library or the function is missing.
void* SystemFunction(const wchar_t* library_name, const char* function_name) {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring full(path, length);
  full += L'\\';
  full += library_name;
  HMODULE library = LoadLibraryW(full.c_str());
  return library != nullptr ? reinterpret_cast<void*>(GetProcAddress(library, function_name)) : nullptr;
}

using AssociateContextFunction = BOOL(WINAPI*)(HWND, HIMC, DWORD);
using SetInputScopeFunction = HRESULT(WINAPI*)(HWND, InputScope);

// Both by name rather than imported: ImmAssociateContextEx came with Windows 2000, and an import
// the system lacks would stop the program from starting on the older ones; mingw-w64's import
// library for msctf.dll lacks SetInputScope.
AssociateContextFunction ContextAssociator() {
  static const auto function =
      reinterpret_cast<AssociateContextFunction>(SystemFunction(L"imm32.dll", "ImmAssociateContextEx"));
  return function;
}
SetInputScopeFunction InputScopeSetter() {
  static const auto function = reinterpret_cast<SetInputScopeFunction>(SystemFunction(L"msctf.dll", "SetInputScope"));
  return function;
}

// Keeps a field's text from input methods. Without an input context no IME composes in it, and
// none asks it for its text (WM_IME_REQUEST: reconversion, the document feed), as browsers do for
// password fields; the private input scope tells the touch keyboard and text suggestions neither
// to learn from what is typed nor to offer it again. Keys still type letters and digits; an IME's
// composition (and the touch keyboard's predictions) do not work in the field.
void KeepFromInputMethods(HWND field) {
  if (const AssociateContextFunction associate = ContextAssociator()) associate(field, nullptr, 0);
  if (const SetInputScopeFunction set = InputScopeSetter()) set(field, IS_PRIVATE);
}

// The input scope goes back to the default before the field is destroyed, as SetInputScope's
// documentation asks of every window given one.
void ForgetInputScope(HWND field) {
  if (const SetInputScopeFunction set = InputScopeSetter()) set(field, IS_DEFAULT);
}

// The sizes of the kinds that size themselves, from their text's size in the message font: the
// same whether measured before the control is made or after.

/// A field: the font's height, a one-pixel margin above and below the text, the sunken border.
TSize FieldSize(const TSize& text) {
  return {text.Width + 2 * GetSystemMetrics(SM_CXEDGE) + 4, text.Height + 2 * GetSystemMetrics(SM_CYEDGE) + 2};
}

/// A check box or radio button: the mark, a gap, the text; at least the mark's height.
TSize MarkedItemSize(const TSize& text) {
  const int mark_width = GetSystemMetrics(SM_CXMENUCHECK);
  const int mark_height = GetSystemMetrics(SM_CYMENUCHECK);
  return {mark_width + 4 + text.Width + 2, std::max(text.Height, mark_height) + 2};
}

class Win32Button : public Win32FocusChild<TNativeButton> {
 public:
  Win32Button(const TNativeState& state, HWND parent, TNativeEvents& events)
      : Win32FocusChild(0, L"BUTTON", TabStopStyle(state) | BS_PUSHBUTTON, state, parent,
                        Binding{&events, -1, nullptr, true}) {}
  TSize PreferredSize() const override {
    TSize size = TextSize();
    return {size.Width + 2 * GetSystemMetrics(SM_CXEDGE) + 16, size.Height + 2 * GetSystemMetrics(SM_CYEDGE) + 6};
  }
};

/// The static that names a field for assistive technology. An edit control has no caption: MSAA
/// names it by the static text that comes just before it among its siblings, which on this
/// window would be the maker's address. A static of no size, holding the name, goes in between:
/// nothing shows, and the field is announced by its own name.
ChildWindow FieldName(const wchar_t* name) { return {0, L"STATIC", SS_LEFT | SS_NOPREFIX, name, {}, true}; }

/// The field's name for assistive technology, if it has one: a base of the field, so that it is
/// made first and comes just before the field among the siblings.
struct FieldNameWindow {
  FieldNameWindow(const std::string& name, HWND parent) {
    if (!name.empty()) name_.Create(FieldName(Widen(name).c_str()), parent, Binding{});
  }
  NativeWindow name_;
};

class Win32Edit : private FieldNameWindow, public Win32FocusChild<TNativeEdit> {
 public:
  Win32Edit(const TEditState& state, HWND parent, TNativeEvents& events)
      : FieldNameWindow(state.AccessibleName, parent),
        Win32FocusChild(WS_EX_CLIENTEDGE, L"EDIT",
                        TabStopStyle(state) | ES_LEFT | ES_AUTOHSCROLL |
                            (state.EchoMode == TEchoMode::emPassword ? ES_PASSWORD : 0),
                        state, parent, Binding{&events}) {
    KeepFromInputMethods(Hwnd());
  }
  ~Win32Edit() override {
    OverwriteText();
    ForgetInputScope(Hwnd());
    name_.Reset();
  }
  void SetText(const std::string& utf8) override {
    OverwriteText();
    SetWindowTextUtf8(Hwnd(), utf8);
  }
  void SetAccessibleName(const std::string& utf8) override {
    const std::wstring name = Widen(utf8);
    if (name_.hwnd() == nullptr) name_.Create(FieldName(name.c_str()), GetParent(Hwnd()), Binding{});
    else SetWindowTextW(name_.hwnd(), name.c_str());
    HWND before = GetWindow(Hwnd(), GW_HWNDPREV);
    if (before != name_.hwnd())
      SetWindowPos(name_.hwnd(), before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  TSize PreferredSize() const override { return FieldSize(TextSize()); }
  void SetSelection(int start, int length) override {
    SendMessageW(Hwnd(), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + std::max(length, 0)));
  }
  int SelStart() const override { return Selection().first; }
  int SelLength() const override { return Selection().second - Selection().first; }
  void ScrollCaret() override { SendMessageW(Hwnd(), EM_SCROLLCARET, 0, 0); }

 private:
  // The edit control replaces its text inside its own buffer: a shorter text leaves the end of
  // the previous one (a password) behind its own, and a longer one may move the buffer and free
  // the old one as it is. Spaces as many as the previous text first take its place in the same
  // buffer, so that nothing of it is left either way (nor when the field is destroyed).
  void OverwriteText() {
    const int length = GetWindowTextLengthW(Hwnd());
    if (length <= 0) return;
    const std::wstring spaces(static_cast<std::size_t>(length), L' ');
    SetWindowTextW(Hwnd(), spaces.c_str());
  }

  // Start and end of the selection, in UTF-16 units.
  std::pair<int, int> Selection() const {
    DWORD start = 0, end = 0;
    SendMessageW(Hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }
};

class Win32CheckBox : public Win32FocusChild<TNativeCheckBox> {
 public:
  Win32CheckBox(const TCheckBoxState& state, HWND parent, TNativeEvents& events)
      : Win32FocusChild(0, L"BUTTON", TabStopStyle(state) | BS_AUTOCHECKBOX, state, parent, Binding{&events}) {
    if (state.Checked) SetChecked(true);
  }
  TSize PreferredSize() const override { return MarkedItemSize(TextSize()); }
  bool GetChecked() const override { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

class Win32Label : public Win32Child<TNativeLabel> {
 public:
  Win32Label(const TNativeState& state, HWND parent)
      // One line, whatever the text: a plain SS_LEFT static wraps at spaces, and its second line
      // would lie below the label's height. Ampersands are shown, not taken for mnemonics.
      : Win32Child(0, L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, state, parent,
                   Binding{nullptr, -1, nullptr, false, true}) {}
  TSize PreferredSize() const override { return TextSize(); }
};

// The radio items are children of the group box (so they move with it and are clipped by it);
// the group box, subclassed, forwards their notifications to the form.
class Win32RadioGroup : public Win32Child<TNativeRadioGroup> {
 public:
  Win32RadioGroup(const TRadioGroupState& state, HWND parent, TNativeEvents& events)
      : Win32Child(0, L"BUTTON", BS_GROUPBOX, state, parent, Binding{&events, -1, nullptr, false, false, true}) {
    for (const auto& text : state.Items) {
      const int index = static_cast<int>(items_.size());
      const std::wstring caption = Widen(text);
      auto item = std::make_unique<NativeWindow>();
      const DWORD first = index == 0 ? WS_GROUP | TabStopStyle(state) : 0;
      item->Create({0, L"BUTTON", BS_AUTORADIOBUTTON | first, caption.c_str(), {}, true}, Hwnd(),
                   Binding{&events, index});
      items_.push_back(std::move(item));
    }
    if (state.ItemIndex >= 0) SendMessageW(Item(state.ItemIndex), BM_SETCHECK, BST_CHECKED, 0);
  }
  ~Win32RadioGroup() override { items_.clear(); }

  /// Item `index`, which the layer checked.
  HWND Item(int index) const { return items_[static_cast<std::size_t>(index)]->hwnd(); }
  int Count() const { return static_cast<int>(items_.size()); }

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
  int GetItemIndex() const override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (SendMessageW(items_[i]->hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    return -1;
  }
  void SetItemIndex(int index) override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      SendMessageW(items_[i]->hwnd(), BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  TSize ItemPreferredSize(int index) const override { return MarkedItemSize(WindowTextSize(Item(index))); }
  void SetItemBounds(int index, const TRect& r) override {
    MoveWindow(Item(index), r.Left, r.Top, r.Width, r.Height, TRUE);
  }
  void FocusItem(int index, TFocusReason) override { FocusWindow(Item(index)); }

 private:
  std::vector<std::unique_ptr<NativeWindow>> items_;
};

}  // namespace

TSize MeasureControl(TSizedKind kind, const std::string& text) {
  WideText wide;
  Widen(text, wide);
  const SIZE measured = MeasureText(wide.c_str(), static_cast<int>(wide.str().size()));
  const TSize size{static_cast<int>(measured.cx), static_cast<int>(measured.cy)};
  switch (kind) {
    case TSizedKind::Label:
      return size;
    case TSizedKind::Edit:
      return FieldSize(size);
    case TSizedKind::CheckBox:
      return MarkedItemSize(size);
  }
  return size;
}

std::unique_ptr<TNativeButton> MakeButton(const TNativeState& state, HWND parent, TNativeEvents& events) {
  return std::make_unique<Win32Button>(state, parent, events);
}
std::unique_ptr<TNativeEdit> MakeEdit(const TEditState& state, HWND parent, TNativeEvents& events) {
  return std::make_unique<Win32Edit>(state, parent, events);
}
std::unique_ptr<TNativeCheckBox> MakeCheckBox(const TCheckBoxState& state, HWND parent, TNativeEvents& events) {
  return std::make_unique<Win32CheckBox>(state, parent, events);
}
std::unique_ptr<TNativeLabel> MakeLabel(const TNativeState& state, HWND parent) {
  return std::make_unique<Win32Label>(state, parent);
}
std::unique_ptr<TNativeRadioGroup> MakeRadioGroup(const TRadioGroupState& state, HWND parent, TNativeEvents& events) {
  return std::make_unique<Win32RadioGroup>(state, parent, events);
}

HWND WindowOf(const TNativeControl& native) {
  auto* window = dynamic_cast<const ControlWindow*>(&native);
  return window != nullptr ? window->Hwnd() : nullptr;
}

}  // namespace win32
