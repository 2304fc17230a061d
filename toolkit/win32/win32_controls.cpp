// The Win32 child controls: windows of the system's control classes (win32_window.h), each made
// in one step from its whole state; and the controls' factory, which makes them and the forms.
#include "toolkit/win32/win32_controls.h"

#include <commctrl.h>
#include <imm.h>
#include <inputscope.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/win32/win32_form.h"
#include "toolkit/win32/win32_text.h"
#include "toolkit/win32/win32_window.h"

namespace win32 {
namespace {

/// A child control: one child window, made from the control's state (its text, place and
/// visibility) and `params`, which gives the rest.
template <class Kind>
class Win32Control : public Win32Native<Kind> {
 public:
  Win32Control(ChildWindowParams params, const TNativeState& state, HWND parent) {
    WideText text;
    Widen(state.Text, text);
    params.text = text.c_str();
    params.bounds = state.Bounds;
    params.visible = state.Visible;
    window_.Create(params, parent);
  }
  HWND Hwnd() const override { return window_.Hwnd(); }
  void SetBounds(const TRect& r) override { MoveWindow(Hwnd(), r.Left, r.Top, r.Width, r.Height, TRUE); }
  void SetVisible(bool visible) override { ShowWindow(Hwnd(), visible ? SW_SHOWNA : SW_HIDE); }

 protected:
  ChildWindow window_;
};

/// A child control that takes the focus.
template <class Kind>
class Win32Focusable : public Win32Control<Kind> {
 public:
  using Win32Control<Kind>::Win32Control;
  void SetFocus(TFocusReason) override { FocusWindow(this->Hwnd()); }
};

DWORD TabStopStyle(const TNativeState& state) { return state.TabStop ? WS_TABSTOP : 0; }

// A function of a system library, loaded from the system folder at the first use and kept for
// the run; nullptr where the library or the function is missing.
void* SystemFunction(const wchar_t* library_name, const char* function_name) {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + 1 + static_cast<UINT>(lstrlenW(library_name)) >= MAX_PATH) return nullptr;
  path[length] = L'\\';
  lstrcpyW(path + length + 1, library_name);
  HMODULE library = LoadLibraryW(path);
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

// A field that holds a secret has its own copies made by the layer. The edit control copies and
// cuts by itself, as CF_UNICODETEXT alone: on Ctrl+C and Ctrl+X (its WM_CHAR sends it WM_COPY and
// WM_CUT), from its context menu (whose Copy and Cut send it the same), on WM_COPY and WM_CUT from
// anywhere, and on Ctrl+Insert and Shift+Delete, for which Wine's copies and cuts without a
// message. Its messages pass through the procedure below on their way to the control's own: each
// of those copies is asked of the layer instead, which makes it as the copy step makes its own,
// marked; a cut's text then goes from the field. The rest goes on unchanged. The control stays a
// window of the system's class; only this field's messages pass through code of ours.

/// Start and end of the field's selection, in UTF-16 units.
std::pair<DWORD, DWORD> SelectionOf(HWND field) {
  DWORD start = 0, end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

/// The copy or cut a message asks of the edit control (WM_COPY, WM_CUT), or 0: the two messages
/// themselves, and the keys going down for which the control copies without them. (With Alt
/// held too, the control would do nothing; a copy then is marked all the same.)
UINT CopyOf(HWND field, UINT message, WPARAM key) {
  if (message == WM_COPY || message == WM_CUT) return message;
  if (message != WM_KEYDOWN) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  if (key == VK_INSERT && control && !shift) return WM_COPY;
  if (key != VK_DELETE || !shift || control) return 0;
  // Without a selection, Shift+Delete deletes the character before the caret. (EM_GETSEL answers
  // the start in its low word and the end in its high one: what a user types is held to 32,767
  // units, the control's default limit.)
  const auto selection = static_cast<DWORD>(SendMessageW(field, EM_GETSEL, 0, 0));
  return HIWORD(selection) > LOWORD(selection) ? WM_CUT : 0;
}

// Throws nothing: the layer's event reports its own failures, and the system's calls throw none.
LRESULT CALLBACK SecretFieldProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Bound before the procedure is set, unbound once the window is destroyed.
  const Binding* binding = BindingOf(hwnd);
  const UINT copy = CopyOf(hwnd, message, wparam);
  if (copy == 0) return CallWindowProcW(binding->field_proc, hwnd, message, wparam, lparam);
  binding->events->NativeCopyRequested();
  // What a cut takes away (a read-only field keeps it: the control refuses).
  if (copy == WM_CUT) CallWindowProcW(binding->field_proc, hwnd, WM_CLEAR, 0, 0);
  return 0;
}

// The sizes of the kinds that size themselves, from their text's size in the message font: the
// same whether measured before the control is made or after.

/// The system's sizes the controls' sizes are made of, read once, as the message font is.
struct ControlMetrics {
  TSize edge;  // the sunken border's
  TSize mark;  // a check box's or radio button's mark
};
const ControlMetrics& Metrics() {
  static const ControlMetrics metrics{{GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)},
                                      {GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)}};
  return metrics;
}

/// A field: the font's height, a one-pixel margin above and below the text, the sunken border.
TSize FieldSize(const TSize& text) {
  const TSize& edge = Metrics().edge;
  return {text.Width + 2 * edge.Width + 4, text.Height + 2 * edge.Height + 2};
}

/// A check box or radio button: the mark, a gap, the text; at least the mark's height.
TSize MarkedItemSize(const TSize& text) {
  const TSize& mark = Metrics().mark;
  return {mark.Width + 4 + text.Width + 2, std::max(text.Height, mark.Height) + 2};
}

/// A push button: the text, a margin around it, the raised border.
TSize PushButtonSize(const TSize& text) {
  const TSize& edge = Metrics().edge;
  return {text.Width + 2 * edge.Width + 16, text.Height + 2 * edge.Height + 6};
}

/// The inner area of a group box of `size`: below the caption (one line of the font) and inside
/// the etched frame.
TRect GroupClientRect(const TSize& size) {
  const int caption = FontHeight();
  constexpr int kFrame = 2;
  return {kFrame, caption, std::max(0, size.Width - 2 * kFrame), std::max(0, size.Height - caption - kFrame)};
}

class Win32Button : public Win32Focusable<TNativeButton> {
 public:
  Win32Button(const TNativeState& state, HWND parent, TNativeEvents& events)
      : Win32Focusable({.window_class = L"Button",
                        .style = TabStopStyle(state) | BS_PUSHBUTTON | BS_NOTIFY,
                        .binding = {.events = &events, .clicks = true}},
                       state, parent) {}
  TSize PreferredSize() const override { return PushButtonSize(TextSize()); }
};

/// The static that names a field for assistive technology. An edit control has no caption: MSAA
/// names it by the static text that comes just before it among its siblings, which on this
/// window would be the maker's address. A static of no size, holding the name, goes in between:
/// nothing shows, and the field is announced by its own name.
ChildWindowParams FieldName(const wchar_t* name) {
  return {.window_class = L"Static", .style = SS_LEFT | SS_NOPREFIX, .text = name};
}

/// The field's name for assistive technology, if it has one: a base of the field, so that it is
/// made first and comes just before the field among the siblings.
struct FieldNameWindow {
  FieldNameWindow(const std::string& name, HWND parent) {
    if (!name.empty()) name_.Create(FieldName(Widen(name).c_str()), parent);
  }
  ChildWindow name_;
};

class Win32Edit : private FieldNameWindow, public Win32Focusable<TNativeEdit> {
 public:
  Win32Edit(const TEditState& state, HWND parent, TNativeEvents& events)
      : FieldNameWindow(state.AccessibleName, parent),
        Win32Focusable({.window_class = L"Edit",
                        .style = TabStopStyle(state) | ES_LEFT | ES_AUTOHSCROLL |
                                 (state.EchoMode == TEchoMode::emPassword ? ES_PASSWORD : 0),
                        .ex_style = WS_EX_CLIENTEDGE,
                        .binding = {.events = &events}},
                       state, parent),
        holds_secret_(state.Secret) {
    if (!holds_secret_) return;
    KeepFromInputMethods(Hwnd());
    // The procedure finds the control's own in the binding once SetWindowLongPtr has answered it.
    BindingOf(Hwnd())->field_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SecretFieldProc)));
  }
  ~Win32Edit() override {
    WipeNativeText();
    // The procedure passes the messages of its destruction on: its binding goes after them.
    if (holds_secret_) ForgetInputScope(Hwnd());
    name_.Reset();
  }
  void SetText(const std::string& utf8) override {
    WipeNativeText();
    SetWindowTextUtf8(Hwnd(), utf8);
  }
  void SetAccessibleName(const std::string& utf8) override {
    const std::wstring name = Widen(utf8);
    if (name_.Hwnd() == nullptr) name_.Create(FieldName(name.c_str()), GetParent(Hwnd()));
    else SetWindowTextW(name_.Hwnd(), name.c_str());
    HWND before = GetWindow(Hwnd(), GW_HWNDPREV);
    if (before != name_.Hwnd())
      SetWindowPos(name_.Hwnd(), before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  // Its text is the user's as well: read from the window.
  TSize PreferredSize() const override { return FieldSize(WindowTextSize(Hwnd())); }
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
  void WipeNativeText() {
    const int length = GetWindowTextLengthW(Hwnd());
    if (length <= 0) return;
    const std::wstring spaces(static_cast<std::size_t>(length), L' ');
    SetWindowTextW(Hwnd(), spaces.c_str());
  }

  // Start and end of the selection, in UTF-16 units.
  std::pair<int, int> Selection() const {
    const auto [start, end] = SelectionOf(Hwnd());
    return {static_cast<int>(start), static_cast<int>(end)};
  }

  bool holds_secret_;
};

class Win32CheckBox : public Win32Focusable<TNativeCheckBox> {
 public:
  Win32CheckBox(const TCheckBoxState& state, HWND parent, TNativeEvents& events)
      : Win32Focusable({.window_class = L"Button",
                        .style = TabStopStyle(state) | BS_AUTOCHECKBOX | BS_NOTIFY,
                        .binding = {.events = &events}},
                       state, parent) {
    if (state.Checked) SetChecked(true);
  }
  TSize PreferredSize() const override { return MarkedItemSize(TextSize()); }
  bool GetChecked() const override { return SendMessageW(Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void SetChecked(bool checked) override {
    SendMessageW(Hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
};

class Win32Label : public Win32Control<TNativeLabel> {
 public:
  Win32Label(const TNativeState& state, HWND parent)
      // One line, whatever the text: a plain SS_LEFT static wraps at spaces, and its second line
      // would lie below the label's height. Ampersands are shown, not taken for mnemonics.
      : Win32Control(
            {.window_class = L"Static", .style = SS_LEFTNOWORDWRAP | SS_NOPREFIX, .binding = {.transparent = true}},
            state, parent) {}
  TSize PreferredSize() const override { return TextSize(); }
};

// The radio items lie inside the group box's frame as the form's own children, as in a dialog:
// a group box is no container in USER32, and the items' notifications go straight to the form.
// The group box is transparent (WS_EX_TRANSPARENT): it paints only its frame and caption, and
// the form, which otherwise paints nothing beneath its children (WS_CLIPCHILDREN), paints its
// background inside it. The items come after it among the form's children, as their caption
// comes before them when read out.
class Win32RadioGroup : public Win32Control<TNativeRadioGroup> {
 public:
  Win32RadioGroup(const TRadioGroupState& state, HWND parent, TNativeEvents& events)
      : Win32Control({.window_class = L"Button", .style = BS_GROUPBOX, .ex_style = WS_EX_TRANSPARENT}, state, parent),
        origin_{state.Bounds.Left, state.Bounds.Top} {
    for (const auto& text : state.Items) {
      const std::size_t index = items_.size();
      WideText caption;
      Widen(text, caption);
      const DWORD first = index == 0 ? WS_GROUP | TabStopStyle(state) : 0;
      item_bounds_.push_back(index < state.ItemBounds.size() ? state.ItemBounds[index] : TRect{});
      items_.push_back(std::make_unique<ChildWindow>(
          ChildWindowParams{.window_class = L"Button",
                            .style = BS_AUTORADIOBUTTON | BS_NOTIFY | first,
                            .text = caption.c_str(),
                            .bounds = InForm(item_bounds_.back()),
                            .visible = state.Visible,
                            .binding = {.events = &events, .item = static_cast<int>(index)}},
          parent));
      item_sizes_.push_back(MarkedItemSize(TextSizeOf(caption)));
      // Checked as it is made: an automatic radio button unchecks the others of its group when
      // checked, and those made after it have nothing to uncheck.
      if (static_cast<int>(index) == state.ItemIndex) SendMessageW(Item(state.ItemIndex), BM_SETCHECK, BST_CHECKED, 0);
    }
  }
  ~Win32RadioGroup() override { items_.clear(); }

  // The items go with the group: they are the form's children, not the group box's.
  void SetBounds(const TRect& r) override {
    origin_ = {r.Left, r.Top};
    Win32Control::SetBounds(r);
    for (std::size_t i = 0; i < items_.size(); ++i) PlaceItem(i);
  }
  void SetVisible(bool visible) override {
    Win32Control::SetVisible(visible);
    for (const auto& item : items_) ShowWindow(item->Hwnd(), visible ? SW_SHOWNA : SW_HIDE);
  }

  /// Item `index`, which the layer checked.
  HWND Item(int index) const { return items_[static_cast<std::size_t>(index)]->Hwnd(); }

  /// The caption's size; the group's own size is the one it is given.
  TSize PreferredSize() const override { return TextSize(); }
  TRect ClientRect() const override {
    RECT client{};
    GetClientRect(Hwnd(), &client);
    return GroupClientRect({static_cast<int>(client.right), static_cast<int>(client.bottom)});
  }
  int GetItemIndex() const override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (SendMessageW(items_[i]->Hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED) return static_cast<int>(i);
    return -1;
  }
  void SetItemIndex(int index) override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      SendMessageW(items_[i]->Hwnd(), BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  TSize ItemPreferredSize(int index) const override { return item_sizes_[static_cast<std::size_t>(index)]; }
  void SetItemBounds(int index, const TRect& r) override {
    item_bounds_[static_cast<std::size_t>(index)] = r;
    PlaceItem(static_cast<std::size_t>(index));
  }
  void FocusItem(int index, TFocusReason) override { FocusWindow(Item(index)); }

 private:
  /// `r`, in the group's client coordinates, in the form's.
  TRect InForm(const TRect& r) const { return {r.Left + origin_.x, r.Top + origin_.y, r.Width, r.Height}; }
  /// Moves item `index` to its place in the group, wherever the group is.
  void PlaceItem(std::size_t index) {
    const TRect place = InForm(item_bounds_[index]);
    MoveWindow(items_[index]->Hwnd(), place.Left, place.Top, place.Width, place.Height, TRUE);
  }

  POINT origin_;                    // the group box's place on the form
  std::vector<TRect> item_bounds_;  // each item's place in the group's client coordinates
  std::vector<std::unique_ptr<ChildWindow>> items_;
  std::vector<TSize> item_sizes_;  // measured when made: an item's text never changes
};

TSize MeasureControl(TSizedKind kind, const std::string& text) {
  WideText wide;
  Widen(text, wide);
  const TSize size = TextSizeOf(wide);
  switch (kind) {
    case TSizedKind::Label:
      return size;
    case TSizedKind::Edit:
      return FieldSize(size);
    case TSizedKind::CheckBox:
    case TSizedKind::RadioItem:
      return MarkedItemSize(size);
  }
  return size;
}

TRect MeasureRadioGroupClientRect(const TSize& size) { return GroupClientRect(size); }

}  // namespace

HWND WindowOf(const TNativeControl& native) { return static_cast<HWND>(native.NativeHandle()); }

namespace {

class Win32Controls : public TNativeControls {
 public:
  std::unique_ptr<TNativeForm> CreateForm(const TFormState& state, TNativeFormEvents& events) override {
    return MakeForm(state, events);
  }
  std::unique_ptr<TNativeButton> CreateButton(const TNativeState& state, TNativeControl& parent,
                                              TNativeEvents& events) override {
    return std::make_unique<Win32Button>(state, WindowOf(parent), events);
  }
  std::unique_ptr<TNativeEdit> CreateEdit(const TEditState& state, TNativeControl& parent,
                                          TNativeEvents& events) override {
    return std::make_unique<Win32Edit>(state, WindowOf(parent), events);
  }
  std::unique_ptr<TNativeCheckBox> CreateCheckBox(const TCheckBoxState& state, TNativeControl& parent,
                                                  TNativeEvents& events) override {
    return std::make_unique<Win32CheckBox>(state, WindowOf(parent), events);
  }
  std::unique_ptr<TNativeLabel> CreateLabel(const TNativeState& state, TNativeControl& parent) override {
    return std::make_unique<Win32Label>(state, WindowOf(parent));
  }
  std::unique_ptr<TNativeRadioGroup> CreateRadioGroup(const TRadioGroupState& state, TNativeControl& parent,
                                                      TNativeEvents& events) override {
    return std::make_unique<Win32RadioGroup>(state, WindowOf(parent), events);
  }

  TSize MeasureControl(TSizedKind kind, const std::string& text) override { return win32::MeasureControl(kind, text); }
  TRect MeasureRadioGroupClientRect(const std::string&, const TSize& size) override {
    return win32::MeasureRadioGroupClientRect(size);
  }
};

}  // namespace

std::unique_ptr<TNativeControls> MakeControls() { return std::make_unique<Win32Controls>(); }

}  // namespace win32
