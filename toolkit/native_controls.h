// The controls' part of the contract every native widget set implements (the application's and
// the clipboard's parts are native_application.h and native_clipboard.h). No native type crosses
// it, and no class of the component layer: the layer decides layout, focus order, keys, which
// form is the main window, which radio item takes the focus and what a window of fixed size does
// when the window system grows it; a widget set creates each native control in one step from its
// whole initial state, measures it, carries out what it is told and reports what the user did
// through the events the layer hands it. Texts are UTF-8. Positions and lengths in a field count
// UTF-16 units, as both native fields keep their text; the layer converts them to characters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/keyboard.h"

// ---------------------------------------------------------------------------------------------
// What a native control is made with: plain values, the whole initial state of each kind.

/// Every control's state. Bounds are device pixels relative to the parent's client area; for a
/// form, the screen position and size of its client area.
struct TNativeState {
  TRect Bounds;
  /// The caption of a form, button, box, label or group; the content of a field (which may be a
  /// password: the layer wipes its copy after the call, and the widget set wipes its own).
  std::string Text;
  /// Shown together with its parent (a form is always made hidden and shown later).
  bool Visible = true;
  /// A stop of the keyboard order. The layer moves the focus itself; a widget set may hand the
  /// mark on to its toolkit (Win32 gives the window WS_TABSTOP) or leave it out (Qt does).
  bool TabStop = true;
};

/// How a field shows its text.
enum class TEchoMode { emNormal, emPassword };

struct TEditState : TNativeState {
  /// emPassword shows one mask character per character of the text.
  TEchoMode EchoMode = TEchoMode::emNormal;
  /// The field holds a secret (a password). Then its text leaves it only marked as a secret, on
  /// every way the widget set offers: each copy and cut (keys, context menu) carries the marks
  /// ClipboardSetText gives a secret (made by the layer where the widget set reports them,
  /// NativeCopyRequested), and so does each selection it offers to other programs (X11's
  /// PRIMARY); a way that cannot carry them (a drag of the text) is not offered; no input method
  /// composes in it or learns its text.
  bool Secret = false;
  /// The name assistive technology announces the field by, instead of the text next to it;
  /// empty for none. Never shown.
  std::string AccessibleName;
};

struct TCheckBoxState : TNativeState {
  bool Checked = false;
};

struct TRadioGroupState : TNativeState {
  /// One radio item per text, in one column inside the captioned frame.
  std::vector<std::string> Items;
  /// Where each item goes, in the group's client coordinates (as SetItemBounds places it): the
  /// layer lays the items out before it makes the group, so that each is made at its place.
  std::vector<TRect> ItemBounds;
  /// The chosen item, or -1 for none (the layer checks it names an item).
  int ItemIndex = -1;
};

/// A top-level window's frame, decided by the layer from the form's border style and icons.
struct TWindowFrame {
  bool TitleBar = true;      ///< false: a bare window without frame or title
  bool Sizeable = true;      ///< the user may resize it; otherwise it keeps its size
  bool ToolWindow = false;   ///< a slim title bar, no task-bar button
  bool DialogFrame = false;  ///< a dialog's raised frame
  // The buttons of the title bar (and the entries of its system menu).
  bool SystemMenu = true;  ///< the system menu and the close button
  bool Minimize = true;
  bool Maximize = true;
};

struct TFormState : TNativeState {
  TWindowFrame Frame;
  /// The application's main window. A widget set whose application has a window of its own ties
  /// the two together (Win32: minimising the main window minimises the application window, and
  /// that window's activation and closing go to the main window); Qt's has no such window and
  /// leaves it out.
  bool MainWindow = false;
};

/// Why the layer moves the keyboard focus: the widget set shows it as its toolkit does (a
/// focus indicator only for the keyboard's reasons, say).
enum class TFocusReason {
  Tab,         ///< forward in the keyboard order (Tab, an arrow to the next radio item)
  Backtab,     ///< backward (Shift+Tab, an arrow to the previous radio item)
  Activation,  ///< the window was activated again and the focus goes back where it was
  Other,       ///< the program's own choice (the first focus of a window, say)
};

// ---------------------------------------------------------------------------------------------
// What the native controls report, to the layer's object that made them. The layer handles
// each event whole, reporting its own failures itself: no event call throws.

/// Events of every control that takes the focus.
class TNativeEvents {
 public:
  /// A push button was clicked with the mouse or the space bar.
  virtual void NativeClicked() noexcept = 0;
  /// The native control (for a radio group, its item `item`; else -1) took the focus.
  virtual void NativeFocused(int item) noexcept = 0;
  /// A key the layer rules over went down or up; true when it was handled and must not go on.
  virtual bool NativeKey(TKey key, TShiftState shift, bool down) noexcept = 0;
  /// A field was asked to copy its selected text (a key, its context menu), or to cut it, which
  /// the widget set then takes out of the field: the layer makes the copy, as CopyToClipboard
  /// does, marked when the field holds a secret. For a widget set whose field would copy by
  /// itself without the marks; other controls ignore it.
  virtual void NativeCopyRequested() noexcept = 0;

 protected:
  ~TNativeEvents() = default;
};

/// Events of a top-level window.
class TNativeFormEvents {
 public:
  /// The user asked to close the window (title bar, system menu, keyboard, task bar).
  virtual void NativeCloseRequested() noexcept = 0;
  /// The window system maximised the window or made it full screen.
  virtual void NativeGrown() noexcept = 0;
  /// The window was activated, or took the keyboard focus itself: the layer gives the focus
  /// back to the control that had it (through its SetFocus), if any.
  virtual void NativeActivated() noexcept = 0;

 protected:
  ~TNativeFormEvents() = default;
};

// ---------------------------------------------------------------------------------------------
// One interface per kind of native control, each with only what that kind does and every
// function pure: a widget set implements all of them or does not build. Later changes of the
// state go through these calls.

/// What every native control does.
class TNativeControl {
 public:
  virtual ~TNativeControl() = default;
  virtual void SetBounds(const TRect& bounds) = 0;
  /// The caption of a form, button, box, label or group; the content of a field.
  virtual void SetText(const std::string& utf8) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetVisible(bool visible) = 0;
  /// The size the control needs for its content in its font.
  virtual TSize PreferredSize() const = 0;
  /// The widget set's own handle of the control's window (Win32: its HWND), for the widget set's
  /// code; nullptr in a widget set that reaches its widgets otherwise.
  virtual void* NativeHandle() const { return nullptr; }
};

/// The native side of a label: text on the window's background, which takes no focus.
class TNativeLabel : public TNativeControl {};

/// A native control that takes the keyboard focus.
class TNativeFocusable : public TNativeControl {
 public:
  /// Moves the focus here for `reason`: for a form, activates its window.
  virtual void SetFocus(TFocusReason reason) = 0;
};

/// The native side of a form: a top-level window, whose children lie in its client area.
class TNativeForm : public TNativeFocusable {
 public:
  /// Shows the application's icon, the one last given to TNativeApplication::SetIcon, as the
  /// window's own: the window has none of its own. Without one, the window keeps the icon it was made with.
  virtual void ShowApplicationIcon() = 0;
  /// Leaves the maximised or full-screen state the window system gave the window: back to its
  /// last place and size, frame included.
  virtual void TakeBackNormalState() = 0;
};

/// The native side of a push button.
class TNativeButton : public TNativeFocusable {};

/// The native side of a single-line field. Positions and lengths count UTF-16 units.
class TNativeEdit : public TNativeFocusable {
 public:
  /// Selects `length` units from `start`; a length of 0 puts the caret at `start`.
  virtual void SetSelection(int start, int length) = 0;
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  /// Scrolls the text so that the caret is in view.
  virtual void ScrollCaret() = 0;
  virtual void SetAccessibleName(const std::string& utf8) = 0;
};

/// The native side of a check box.
class TNativeCheckBox : public TNativeFocusable {
 public:
  virtual bool GetChecked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

/// The native side of a radio group: a captioned frame and the radio items in it. The group
/// itself never holds the focus; its items do.
class TNativeRadioGroup : public TNativeControl {
 public:
  /// The inner area below the caption and inside the frame, where the items go.
  virtual TRect ClientRect() const = 0;
  // Every `index` the layer passes names an item of the group (ItemIndex and SetItemIndex also
  // take -1, for none): the layer checks it.
  /// The chosen item, or -1.
  virtual int GetItemIndex() const = 0;
  /// Chooses item `index`; -1 chooses none.
  virtual void SetItemIndex(int index) = 0;
  virtual TSize ItemPreferredSize(int index) const = 0;
  virtual void SetItemBounds(int index, const TRect& bounds) = 0;
  /// Moves the focus to item `index` for `reason`.
  virtual void FocusItem(int index, TFocusReason reason) = 0;
};

/// The kinds of control that size themselves to their content.
enum class TSizedKind { Label, Edit, CheckBox, RadioItem };

/// The factory of the native controls: one call per kind of control, each making the native
/// control from its whole state, in one step, inside the native control `parent` (a form's window
/// has no parent), and the measurements the layer lays a window out with before it makes them.
/// `events` receives what the user does to a control and must outlive it.
class TNativeControls {
 public:
  virtual ~TNativeControls() = default;
  virtual std::unique_ptr<TNativeForm> CreateForm(const TFormState& state, TNativeFormEvents& events) = 0;
  virtual std::unique_ptr<TNativeButton> CreateButton(const TNativeState& state, TNativeControl& parent,
                                                      TNativeEvents& events) = 0;
  virtual std::unique_ptr<TNativeEdit> CreateEdit(const TEditState& state, TNativeControl& parent,
                                                  TNativeEvents& events) = 0;
  virtual std::unique_ptr<TNativeCheckBox> CreateCheckBox(const TCheckBoxState& state, TNativeControl& parent,
                                                          TNativeEvents& events) = 0;
  virtual std::unique_ptr<TNativeLabel> CreateLabel(const TNativeState& state, TNativeControl& parent) = 0;
  virtual std::unique_ptr<TNativeRadioGroup> CreateRadioGroup(const TRadioGroupState& state, TNativeControl& parent,
                                                              TNativeEvents& events) = 0;

  /// The size a control of `kind` showing `text` needs, as its PreferredSize will give it once
  /// made: the layer lays a window out before it makes the controls, so that each is made at its
  /// place.
  virtual TSize MeasureControl(TSizedKind kind, const std::string& text) = 0;
  /// The inner area a radio group of `size` captioned `caption` gives its items, as its
  /// ClientRect will give it once made.
  virtual TRect MeasureRadioGroupClientRect(const std::string& caption, const TSize& size) = 0;
};

/// The process's controls factory, from the widget set (widgetset.h), made on first use.
TNativeControls& NativeControls();
