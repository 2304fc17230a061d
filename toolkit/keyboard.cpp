// Keyboard rules as plain functions.
#include "toolkit/keyboard.h"

namespace keyboard {

int Wrap(int index, int count, int step) {
  if (count <= 0) return -1;
  if (index < 0 || index >= count) return step > 0 ? 0 : count - 1;
  return ((index + step) % count + count) % count;
}

Action Decide(Role role, const void* control, TKey key, TShiftState shift, bool down, EnterState& enter) {
  switch (key) {
    case TKey::Tab:
      // Ctrl+Tab and Alt+Tab are not ours; Tab and Shift+Tab move on the key going down.
      if (shift.Ctrl || shift.Alt) return Action::PassOn;
      if (!down) return Action::Swallow;
      return shift.Shift ? Action::FocusPrev : Action::FocusNext;
    case TKey::Enter:
      if (down) {
        enter = {control, shift};
        return Action::Swallow;
      } else {
        const bool same = enter.pressed_on == control && enter.shift == shift;
        enter = {};
        if (same && shift.None() && role == Role::Button) return Action::Click;
        return Action::Swallow;
      }
    case TKey::Escape:
      return Action::Swallow;  // no cancel button: Escape neither closes nor clicks
    case TKey::Left:
    case TKey::Right:
    case TKey::Up:
    case TKey::Down:
      if (role == Role::Edit || role == Role::Other) return Action::PassOn;  // caret movement
      if (role != Role::RadioItem || !shift.None() || !down) return Action::Swallow;
      return (key == TKey::Down || key == TKey::Right) ? Action::ChooseNext : Action::ChoosePrev;
  }
  return Action::PassOn;
}

}  // namespace keyboard
