// What a user does to the main window and what they see of it, in terms of the native controls:
// one implementation per widget set (tests/qt/, tests/win32/), so that the behaviour tests in
// this folder are written once and run on both. What needs no widget set is done once, in
// main_window.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.h"

class TControl;
class TEdit;

namespace window {

/// The places the keyboard focus can be.
enum class Stop { Field, Button, Box, Item0, Item1, Item2, Elsewhere };

inline Stop ItemStop(int index) { return static_cast<Stop>(static_cast<int>(Stop::Item0) + index); }

inline std::string_view StopName(Stop stop) {
  switch (stop) {
    case Stop::Field:
      return "field";
    case Stop::Button:
      return "button";
    case Stop::Box:
      return "copy box";
    case Stop::Item0:
      return "item 0";
    case Stop::Item1:
      return "item 1";
    case Stop::Item2:
      return "item 2";
    case Stop::Elsewhere:
      break;
  }
  return "elsewhere";
}

/// The main window's control at a stop: the field, the button, the copy box; nullptr for an item
/// (a native part of the radio group, with no control of its own) and for elsewhere.
const TControl* StopControl(Stop stop);

/// The keys the behaviour tests press.
enum class Key { Tab, Enter, Escape, Space, Left, Right, Up, Down, Backspace, Home, End, Insert, Delete, C, V, X };

/// Where text that leaves a field goes: the clipboard, or X11's PRIMARY selection, which a
/// middle click pastes.
enum class Selection { Clipboard, Primary };

inline std::string_view SelectionName(Selection selection) {
  return selection == Selection::Clipboard ? "the clipboard" : "PRIMARY";
}

/// The entries of the field's context menu the tests choose.
enum class MenuEntry { Copy, Cut };

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
};

/// What an error box showed: its caption and its text, lines separated by '\n'; its icon
/// ("error" for the system's error icon, "none", or what else it shows); its buttons, as the
/// names of the answers they give ("OK", "Cancel"), and the one Enter presses; whether it
/// belongs to the main window (the window system keeps it above that window) and whether the
/// main window takes no input while it is open.
struct ErrorBoxShown {
  std::string caption;
  std::string text;
  std::string icon;
  std::vector<std::string> buttons;
  std::string default_button;
  bool belongs_to_main_window = false;
  bool main_window_blocked = false;
};

/// A way the system's random source fails, as a broken system's does, and the reason the error
/// box gives for it (its first line, without the full stop).
struct SourceFailure {
  std::string name;
  std::string reason;
};

/// What a search of the process's memory found of the text the driver noted (NoteFieldText):
/// how many runs of 8 of its characters in a row, in UTF-8 or UTF-16, it found in all; whether the
/// clipboard's own block held it; and, described one by one, each copy that must not be there:
/// a block the program let go of still holding the text, a copy in memory that the program's own
/// code owns, more copies than the widget set keeps of its own out of the program's reach (its
/// layout of a text it showed, freed as it was).
struct PasswordCopies {
  int runs = 0;
  bool on_clipboard = false;
  std::vector<std::string> unwanted;
};

/// What the main window's frame offers the user: a title bar, and in it a close, a minimise and
/// a maximise button; whether the user may resize the window by its edges.
struct FrameOffer {
  bool title_bar = false;
  bool close = false;
  bool minimise = false;
  bool maximise = false;
  bool resize = false;
};

/// Drives one freshly made main window on the real widget set. Every action goes to the native
/// controls as the user's input would, and every reading comes from the native controls, not
/// from the component layer's own view of them.
class WindowDriver {
 public:
  /// Closes the main window when Open() made it.
  virtual ~WindowDriver();

  /// Makes the main window as the program does, shows it and makes it active. Fails the test
  /// when it cannot.
  void Open();

  /// Moves the focus to a stop directly, as a click on it would, without clicking it.
  virtual void Focus(Stop stop) = 0;
  /// The stop whose native control holds the focus now.
  Stop Focused();

  /// A key going down on the control that has the focus now, with these modifiers held.
  virtual void Press(Key key, Modifiers modifiers = {}) = 0;
  /// A key going up on the control that has the focus now.
  virtual void Release(Key key, Modifiers modifiers = {}) = 0;
  void Hit(Key key, Modifiers modifiers = {}) {
    Press(key, modifiers);
    Release(key, modifiers);
  }

  /// A mouse click on the button, on the copy box, on a radio item.
  virtual void ClickButton() = 0;
  virtual void ClickBox() = 0;
  virtual void ChooseItem(int index) = 0;
  /// Types characters into the field at its caret (the field takes the focus first).
  virtual void Type(const std::string& text) = 0;
  /// Opens the field's context menu as the Menu key does and chooses `entry` in it.
  virtual void ChooseFromFieldMenu(MenuEntry entry) = 0;
  /// Selects the field's whole text with the mouse: pressed at its start, dragged past its end.
  virtual void SelectFieldWithMouse() = 0;
  /// Presses the mouse inside the field's selected text and moves it out of the field to the
  /// left, as dragging the text to another window would, then releases it. (A drag that the
  /// field starts is cancelled, so that it never waits for a drop.)
  virtual void DragFromFieldSelection() = 0;
  /// Another window of the desktop takes the activation, then the main window is activated
  /// again, as switching to another program and back does. Fails the test when it cannot.
  virtual void SwitchAwayAndBack() = 0;
  /// Runs `action`, answering every error box that opens meanwhile with OK as the user would;
  /// what each box showed, in order. The main window is made active again afterwards, as a
  /// desktop does when a box closes (without a window manager nothing does).
  std::vector<ErrorBoxShown> ErrorBoxesWhile(const std::function<void()>& action);

  /// The ways this system's random source can be made to fail (Linux: getrandom(2)'s errors and
  /// empty answers; Windows: BCryptGenRandom's failing status).
  virtual std::vector<SourceFailure> SourceFailures() = 0;
  /// From now on the system's random source fails in the way SourceFailures()[index] names;
  /// repeats itself (every word the same); is sound again. Each fails the test where the system's
  /// source cannot be broken; the sound source comes back when the window closes.
  virtual void BreakRandomSource(std::size_t index) = 0;
  virtual void MakeRandomSourceRepeat() = 0;
  virtual void RepairRandomSource() = 0;
  /// The program file's name as the user sees it: without its folder and its extension.
  virtual std::string ProgramName() = 0;

  /// What the main window's frame offers, as the window system is told.
  virtual FrameOffer Frame() = 0;

  /// How many characters the field holds, read without a copy of its text.
  virtual std::size_t FieldLength() = 0;
  /// Notes the text the field shows now (the longest password, perhaps with a few characters
  /// typed after it), kept masked so that no search finds the test's own copy, and where the
  /// widget set holds it. The searches below look for it; the test itself makes no copy of it.
  virtual void NoteFieldText() = 0;
  /// Searches the process's memory for the noted text while the field still shows it.
  virtual PasswordCopies SearchWhileShown() = 0;
  /// The same once the next password has replaced it in the field (and on the clipboard, when
  /// the copy box is ticked): the blocks that held it are looked at too.
  virtual PasswordCopies SearchAfterReplaced() = 0;
  /// The same once the field has gone (kFieldGoings): the field's own buffers are looked at.
  virtual PasswordCopies SearchAfterFieldWent() = 0;

  /// What the native controls show: the field's text and selected text, the box's tick, the
  /// chosen radio item (-1: none), whether the window is still shown.
  virtual std::string FieldText() = 0;
  std::string FieldSelection();
  virtual bool BoxTicked() = 0;
  int ChosenItem();
  virtual bool WindowShown() = 0;
  /// The text a field's native control has selected, on the main window or on any other one.
  virtual std::string SelectedText(const TEdit& field) = 0;

  /// Where the native window system put things, in pixels: the main window's client area on the
  /// screen and its title; a control in its parent's client area; the inside of the radio group
  /// where its items stand, and an item, both in the group's client area.
  virtual TRect ClientArea() = 0;
  virtual std::string WindowTitle() = 0;
  virtual TRect Bounds(const TControl& control) = 0;
  virtual TRect GroupInside() = 0;
  virtual TRect ItemBounds(int index) = 0;
  /// Whether an input method can reach the field as the widget set hands it one: it composes in
  /// it and may ask it for its text (Win32: the field has an input context; Qt: the field
  /// accepts one when Qt's input-method plugins ask, as they ask every focused widget).
  virtual bool InputMethodReachesField() = 0;
  /// What a field shows of its text, on the main window or on any other shown one: the text, or
  /// the mask its native control draws in place of each character it hides.
  virtual std::string ShownText(const TEdit& field) = 0;

  /// Text is put on the system clipboard (or PRIMARY) from outside the window's code: by another
  /// program where the widget set can take it from one (xclip on X11), else by the test itself.
  virtual void PutOnClipboard(const std::string& text, Selection selection = Selection::Clipboard) = 0;
  /// The clipboard's (or PRIMARY's) text as another program pastes it; nullopt when it holds none.
  virtual std::optional<std::string> PastedElsewhere(Selection selection = Selection::Clipboard) = 0;
  /// Whether the window system has a PRIMARY selection for the program (X11 has; Windows and
  /// weston have none).
  virtual bool HasPrimarySelection() = 0;
  /// The marks of a secret that what `selection` offers lacks, as another program reads its
  /// formats (Windows) or types (X11): each one named with what was found instead; empty when it
  /// carries them all.
  virtual std::vector<std::string> MissingSecretMarks(Selection selection) = 0;

  /// Handles the events waiting for the window (repaints), without waiting for more.
  virtual void HandleWaitingEvents() = 0;
  /// One figure of what the process holds of the widget set's resources (windows, drawing
  /// objects, memory): after a warm-up, many more clicks may move it by `slack` at most.
  struct Figure {
    std::string name;
    long amount;
    long slack;
  };
  virtual std::vector<Figure> Footprint() = 0;
  /// How many clicks a soak makes on this widget set, in blocks of `block`: enough that what a
  /// click kept for good would pass every figure's slack.
  struct SoakPlan {
    int clicks;
    int block;
  };
  virtual SoakPlan Soak() = 0;

 protected:
  /// Whether the native control at `stop` holds the focus; whether item `index` is chosen.
  virtual bool HasFocus(Stop stop) = 0;
  virtual bool ItemChosen(int index) = 0;
  /// Runs `action`, answering every error box that opens meanwhile with OK; what each showed.
  virtual std::vector<ErrorBoxShown> BoxesAnsweredWhile(const std::function<void()>& action) = 0;

 private:
  bool opened_ = false;
};

/// The driver of the widget set this test program is built for.
std::unique_ptr<WindowDriver> MakeWindowDriver();

/// A test that drives a fresh main window: opened before it, freed with its driver after it.
class DrivenWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_ = MakeWindowDriver();
    ASSERT_NE(driver_, nullptr);
    driver_->Open();
  }
  void TearDown() override { driver_.reset(); }
  WindowDriver& w() { return *driver_; }

 private:
  std::unique_ptr<WindowDriver> driver_;
};

}  // namespace window
