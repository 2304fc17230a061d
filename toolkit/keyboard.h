// Keyboard rules as plain functions: the keyboard order, the keys a window handles itself and
// Enter acting on release.
#pragma once

/// Keys the component layer rules over; every other key stays with the native control.
enum class TKey { Tab, Enter, Escape, Left, Right, Up, Down };

struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool None() const { return !Shift && !Ctrl && !Alt; }
  friend bool operator==(const TShiftState&, const TShiftState&) = default;
};

namespace keyboard {

/// What kind of stop holds the focus when a key arrives.
enum class Role { Edit, Button, CheckBox, RadioItem, Other };

enum class Action {
  PassOn,      // the native control handles the key itself
  Swallow,     // nothing happens
  FocusNext,   // next stop in keyboard order, wrapping after the last
  FocusPrev,   // previous stop, wrapping before the first
  ChooseNext,  // next radio item, wrapping after the last; it takes the focus
  ChoosePrev,  // previous radio item, wrapping before the first
  Click,       // the focused button's click
};

/// Tracks an Enter key press so that it acts on release, and only on the control and with the
/// modifiers it was pressed with.
struct EnterState {
  const void* pressed_on = nullptr;
  TShiftState shift;
};

/// Decides what `key` going down (`down`) or up does on a stop of `role` identified by `control`.
Action Decide(Role role, const void* control, TKey key, TShiftState shift, bool down, EnterState& enter);

/// `index` moved by `step` (+1 or -1) among `count` places, wrapping at both ends.
int Wrap(int index, int count, int step);

}  // namespace keyboard
