// The interface every native widget set implements. No native type crosses it: the component
// layer decides layout, focus order and keys; a widget set creates native controls, measures
// them, places them where it is told and reports what the user did. Texts are UTF-8; positions
// and lengths in a field count characters (code points) on every widget set; icons arrive
// decoded.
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

/// The native side of one control. Coordinates are device pixels relative to the parent's
/// client area; for a form, the screen position of its client area.
class TWSControl {
 public:
  virtual ~TWSControl() = default;
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void SetText(const std::string& utf8) = 0;
  virtual std::string GetText() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetFocus() = 0;
  /// The size the control needs for its content in its font.
  virtual TSize PreferredSize() const = 0;
  /// The name assistive technology announces the control by, instead of the one the native
  /// control finds itself (its caption, or for a field the text next to it).
  virtual void SetAccessibleName(const std::string& utf8) { (void)utf8; }

  // Edit fields. Positions and lengths count characters (code points), never UTF-16 units.
  virtual void SetSelection(int start, int length) { (void)start, (void)length; }
  virtual int SelStart() const { return 0; }
  virtual int SelLength() const { return 0; }
  virtual void ScrollCaret() {}

  // Check boxes.
  virtual bool GetChecked() const { return false; }
  virtual void SetChecked(bool checked) { (void)checked; }

  // Radio groups: the inner area below the caption and inside the frame, and the items in it.
  virtual TRect ClientRect() const { return {}; }
  virtual void SetItems(const std::vector<std::string>& items) { (void)items; }
  virtual int GetItemIndex() const { return -1; }
  virtual void SetItemIndex(int index) { (void)index; }
  virtual TSize ItemPreferredSize(int index) const { return (void)index, TSize{}; }
  virtual void SetItemBounds(int index, const TRect& bounds) { (void)index, (void)bounds; }
  virtual void FocusItem(int index) { (void)index; }

  // Forms.
  virtual void SetIcon(const TIcon& icon) { (void)icon; }
};

/// The native widget layer of the process.
class TWidgetSet {
 public:
  virtual ~TWidgetSet() = default;
  /// Readies the native layer and creates the application window, captioned `title`.
  virtual void AppInit(const std::string& title) = 0;
  /// Gives the application window (and through it the task-bar button) the application icon.
  virtual void AppSetIcon(const TIcon& icon) { (void)icon; }
  /// Runs the message loop until AppTerminate; blocks while idle.
  virtual void AppRun() = 0;
  /// Makes AppRun return once the messages already waiting have been dispatched.
  virtual void AppTerminate() = 0;
  /// The modal error box: error icon, OK (the default) and Cancel. True when answered OK.
  /// `text` separates lines with carriage returns.
  virtual bool ErrorBox(const std::string& caption, const std::string& text) = 0;
  /// Full path of the running program file, UTF-8.
  virtual std::string ProgramFileName() const = 0;

  // One call per control class, each making the native control of `control` (hidden) inside
  // the native control `parent` of the window that holds it. A form's window has no parent.
  virtual std::unique_ptr<TWSControl> CreateForm(TForm& form) = 0;
  virtual std::unique_ptr<TWSControl> CreateButton(TButton& button, TWSControl& parent) = 0;
  virtual std::unique_ptr<TWSControl> CreateEdit(TEdit& edit, TWSControl& parent) = 0;
  virtual std::unique_ptr<TWSControl> CreateCheckBox(TCheckBox& box, TWSControl& parent) = 0;
  virtual std::unique_ptr<TWSControl> CreateLabel(TLabel& label, TWSControl& parent) = 0;
  virtual std::unique_ptr<TWSControl> CreateRadioGroup(TRadioGroup& group, TWSControl& parent) = 0;

  /// Replaces the whole system clipboard with `utf8` as text. Failures are silent.
  virtual void ClipboardSetText(const std::string& utf8) = 0;
};

/// The process's widget set, made on first use by the build's one native implementation.
TWidgetSet& WidgetSet();
/// Frees the widget set (at the very end of the process).
void FreeWidgetSet();
/// Implemented once per native widget set.
std::unique_ptr<TWidgetSet> CreateWidgetSet();
