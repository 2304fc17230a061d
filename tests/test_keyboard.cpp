// The keyboard rules: what each key does on each kind of stop, Enter on release, wrapping.
#include <gtest/gtest.h>

#include "toolkit/keyboard.h"

using keyboard::Action;
using keyboard::Role;

namespace {
// The flags are set by position: Shift first, Ctrl second, Alt third. Reordering the fields of
// TShiftState would still compile but quietly change which modifier the rows below test.
const TShiftState kNone{};
const TShiftState kShift{true, false, false};
const TShiftState kCtrl{false, true, false};
const TShiftState kAlt{false, false, true};

// Covers key-down only. Each call builds a new EnterState, so no Enter press carries over from one
// row to the next and the rows can run in any order.
Action Press(Role role, TKey key, TShiftState shift = kNone) {
  keyboard::EnterState enter;
  // Only the address is used, as the identity of the focused control; the number stored here plays
  // no part.
  static int control;
  // The fifth argument is true for a key going down and false for its release.
  return keyboard::Decide(role, &control, key, shift, true, enter);
}
}  // namespace

struct KeyCase {
  const char* name;
  Role role;
  TKey key;
  TShiftState shift;
  Action expected;
};

class KeyDownTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, Decides) {
  const auto& c = GetParam();
  EXPECT_EQ(Press(c.role, c.key, c.shift), c.expected);
}

// Each row's name becomes the test's suffix, which googletest requires to be unique and made of
// letters, digits and underscores. PassOn and Swallow are told apart on purpose: Left in an edit
// field is passed on, while Down on a button is swallowed.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    ::testing::Values(KeyCase{"TabFromEdit", Role::Edit, TKey::Tab, kNone, Action::FocusNext},
                      KeyCase{"ShiftTabFromRadio", Role::RadioItem, TKey::Tab, kShift, Action::FocusPrev},
                      KeyCase{"CtrlTabIsNotOurs", Role::Button, TKey::Tab, kCtrl, Action::PassOn},
                      KeyCase{"EscapeOnEdit", Role::Edit, TKey::Escape, kNone, Action::Swallow},
                      KeyCase{"EscapeOnButton", Role::Button, TKey::Escape, kNone, Action::Swallow},
                      KeyCase{"EnterDownOnButtonWaitsForRelease", Role::Button, TKey::Enter, kNone, Action::Swallow},
                      KeyCase{"DownOnRadio", Role::RadioItem, TKey::Down, kNone, Action::ChooseNext},
                      KeyCase{"RightOnRadio", Role::RadioItem, TKey::Right, kNone, Action::ChooseNext},
                      KeyCase{"UpOnRadio", Role::RadioItem, TKey::Up, kNone, Action::ChoosePrev},
                      KeyCase{"LeftOnRadio", Role::RadioItem, TKey::Left, kNone, Action::ChoosePrev},
                      KeyCase{"ShiftDownOnRadioDoesNothing", Role::RadioItem, TKey::Down, kShift, Action::Swallow},
                      KeyCase{"ArrowsMoveTheCaretInEdit", Role::Edit, TKey::Left, kNone, Action::PassOn},
                      KeyCase{"ArrowOnButtonDoesNothing", Role::Button, TKey::Down, kNone, Action::Swallow},
                      KeyCase{"ArrowOnCheckBoxDoesNothing", Role::CheckBox, TKey::Up, kNone, Action::Swallow}),
    [](const auto& row) { return std::string(row.param.name); });

struct EnterCase {
  const char* name;
  Role role;
  // The modifiers at press and at release are separate, so a row can change them in between: Alt
  // at the press and none at the release still gives Swallow, so a plain release alone is not
  // enough for a click.
  TShiftState down_shift;
  TShiftState up_shift;
  bool same_control;
  // Result of the first release only; the press before it and the second release after it must be
  // Swallow in every row.
  Action expected;
};

class EnterTest : public ::testing::TestWithParam<EnterCase> {};

// All three calls share one EnterState and their order matters: the press records, the first
// release consumes, the second finds nothing left.
TEST_P(EnterTest, ActsOnReleaseOnlyOnTheButton) {
  const auto& c = GetParam();
  int first = 0, second = 0;
  keyboard::EnterState enter;
  EXPECT_EQ(keyboard::Decide(c.role, &first, TKey::Enter, c.down_shift, true, enter), Action::Swallow);
  // Two distinct addresses stand for two controls. In the PressedElsewhere row the press goes to
  // first and the release to second, so even a button must not click.
  const void* up_on = c.same_control ? &first : &second;
  EXPECT_EQ(keyboard::Decide(c.role, up_on, TKey::Enter, c.up_shift, false, enter), c.expected);
  // The press is used up: a second release alone does nothing.
  EXPECT_EQ(keyboard::Decide(c.role, up_on, TKey::Enter, c.up_shift, false, enter), Action::Swallow);
}

INSTANTIATE_TEST_SUITE_P(
    Enter, EnterTest,
    ::testing::Values(EnterCase{"Button", Role::Button, kNone, kNone, true, Action::Click},
                      EnterCase{"Edit", Role::Edit, kNone, kNone, true, Action::Swallow},
                      EnterCase{"CheckBox", Role::CheckBox, kNone, kNone, true, Action::Swallow},
                      EnterCase{"RadioItem", Role::RadioItem, kNone, kNone, true, Action::Swallow},
                      EnterCase{"PressedElsewhere", Role::Button, kNone, kNone, false, Action::Swallow},
                      EnterCase{"ShiftEnter", Role::Button, kShift, kShift, true, Action::Swallow},
                      EnterCase{"CtrlEnter", Role::Button, kCtrl, kCtrl, true, Action::Swallow},
                      EnterCase{"ModifierChangedBeforeRelease", Role::Button, kAlt, kNone, true, Action::Swallow}),
    [](const auto& row) { return std::string(row.param.name); });

// A default EnterState has to mean that no press is pending: the same plain release on a button
// gives Click in the table above only because a press came first.
TEST(Enter, ReleaseWithoutPressDoesNothing) {
  int button = 0;
  keyboard::EnterState enter;
  EXPECT_EQ(keyboard::Decide(Role::Button, &button, TKey::Enter, kNone, false, enter), Action::Swallow);
}

TEST(Wrap, MovesAndWrapsAtBothEnds) {
  struct Row {
    int index, count, step, expected;
  };
  // From 3 of 4, a step of 1 reaches 4 and wraps to 0. An index of -1 needs care going backwards:
  // -1 - 1 + 4 would give 2, yet the last stop, 3, is wanted. A count of 0 has no valid index, so
  // the result is -1.
  const Row rows[] = {
      {0, 4, 1, 1},  {3, 4, 1, 0},   {0, 4, -1, 3}, {2, 4, -1, 1},  // keyboard order of four stops
      {2, 3, 1, 0},  {0, 3, -1, 2},                                 // three radio items
      {-1, 4, 1, 0}, {-1, 4, -1, 3},                                // nothing focused yet
      {0, 0, 1, -1},                                                // no stops at all
  };
  for (const auto& r : rows)
    EXPECT_EQ(keyboard::Wrap(r.index, r.count, r.step), r.expected)
        << r.index << " of " << r.count << " step " << r.step;
}
