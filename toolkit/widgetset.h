// The interface every native widget set implements. No native type crosses it: the component
// layer decides layout, focus order and keys; a widget set creates native controls, measures
// them, places them where it is told and reports what the user did. Texts are UTF-8; positions
// and lengths in a field count characters (code points) on every widget set. Icons arrive checked:
// bitmap images as pixels, PNG images as their bytes, which the widget set decodes with the
// system's reader, leaving out (or, where it must have one, keeping the window's own icon
// instead of) an image the system cannot decode.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/geometry.h"

class TButton;
class TCheckBox;
class TEdit;
class TForm;
class TIcon;
class TLabel;
class TRadioGroup;

// One interface per kind of native control, each with only what that kind does and every
// function pure: a widget set implements all of them or does not build.

/// What every native control does. Coordinates are device pixels relative to the parent's
/// client area; for a form, the screen position of its client area.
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
};

/// The native side of a label: text on the window's background, which takes no focus.
class TNativeLabel : public TNativeControl {};

/// A native control that takes the keyboard focus.
class TNativeFocusable : public TNativeControl {
 public:
  /// Moves the focus here: for a form, activates its window; for a radio group, focuses its
  /// chosen item (the first when none is chosen).
  virtual void SetFocus() = 0;
};

/// The native side of a form: a top-level window, whose children lie in its client area.
class TNativeForm : public TNativeFocusable {
 public:
  virtual void SetIcon(const TIcon& icon) = 0;
};

/// The native side of a push button.
class TNativeButton : public TNativeFocusable {};

/// The native side of a single-line field. Positions and lengths count characters (code
/// points), never UTF-16 units.
class TNativeEdit : public TNativeFocusable {
 public:
  /// Selects `length` characters from `start`; a length of 0 puts the caret at `start`.
  virtual void SetSelection(int start, int length) = 0;
  virtual int SelStart() const = 0;
  virtual int SelLength() const = 0;
  /// Scrolls the text so that the caret is in view.
  virtual void ScrollCaret() = 0;
  /// The name assistive technology announces the field by: a field has no caption of its own,
  /// and the native control would take the text next to it.
  virtual void SetAccessibleName(const std::string& utf8) = 0;
};

/// The native side of a check box.
class TNativeCheckBox : public TNativeFocusable {
 public:
  virtual bool GetChecked() const = 0;
  virtual void SetChecked(bool checked) = 0;
};

/// The native side of a radio group: a captioned frame and the radio items in it.
class TNativeRadioGroup : public TNativeFocusable {
 public:
  /// The inner area below the caption and inside the frame, where the items go.
  virtual TRect ClientRect() const = 0;
  /// Replaces the items with one per text, none chosen.
  virtual void SetItems(const std::vector<std::string>& items) = 0;
  /// The chosen item, or -1.
  virtual int GetItemIndex() const = 0;
  /// Chooses item `index`; -1 (or an index out of range) chooses none.
  virtual void SetItemIndex(int index) = 0;
  virtual TSize ItemPreferredSize(int index) const = 0;
  virtual void SetItemBounds(int index, const TRect& bounds) = 0;
};

/// The native widget layer of the process.
class TWidgetSet {
 public:
  virtual ~TWidgetSet() = default;
  /// Readies the native layer and creates the application window, captioned `title`.
  virtual void AppInit(const std::string& title) = 0;
  /// Gives the application window (and through it the task-bar button) the application icon.
  virtual void AppSetIcon(const TIcon& icon) = 0;
  /// Runs the message loop until AppTerminate; blocks while idle.
  virtual void AppRun() = 0;
  /// Makes AppRun return once the messages already waiting have been dispatched.
  virtual void AppTerminate() = 0;
  /// The modal error box: error icon, OK (the default) and Cancel. True when answered OK.
  /// `text` separates lines with carriage returns. `owner`, when not null, is the window the box
  /// belongs to (the layer hands the main form's while it shows): the window system keeps the box
  /// above it and gives it the keyboard.
  virtual bool ErrorBox(const std::string& caption, const std::string& text, TNativeForm* owner) = 0;
  /// Full path of the running program file, UTF-8.
  virtual std::string ProgramFileName() const = 0;

  // One call per control class, each making the native control of `control` (hidden) inside
  // the native control `parent` of the window that holds it. A form's window has no parent.
  virtual std::unique_ptr<TNativeForm> CreateForm(TForm& form) = 0;
  virtual std::unique_ptr<TNativeButton> CreateButton(TButton& button, TNativeControl& parent) = 0;
  virtual std::unique_ptr<TNativeEdit> CreateEdit(TEdit& edit, TNativeControl& parent) = 0;
  virtual std::unique_ptr<TNativeCheckBox> CreateCheckBox(TCheckBox& box, TNativeControl& parent) = 0;
  virtual std::unique_ptr<TNativeLabel> CreateLabel(TLabel& label, TNativeControl& parent) = 0;
  virtual std::unique_ptr<TNativeRadioGroup> CreateRadioGroup(TRadioGroup& group, TNativeControl& parent) = 0;

  /// Replaces the whole system clipboard with `utf8` as text. Failures are silent.
  virtual void ClipboardSetText(const std::string& utf8) = 0;
};

/// The process's widget set, made on first use by the build's one native implementation.
TWidgetSet& WidgetSet();
/// Frees the widget set (at the very end of the process).
void FreeWidgetSet();
/// Implemented once per native widget set.
std::unique_ptr<TWidgetSet> CreateWidgetSet();
