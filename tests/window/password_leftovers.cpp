// No copy of a replaced password is left in the process's memory, written once and run on every
// widget set through its driver: once the next password replaces it, with the copy box ticked and
// not, and once the field goes, alone or with its window, holding a text the user changed. The
// driver searches the whole memory for the password and looks at the very blocks that held it
// (the field's, the clipboard's); what each widget set keeps of its own out of the program's reach
// is said in its driver's search. The test makes no copy of the password itself: a string of it
// on the heap could take the place of a copy freed unwiped, and hide it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/window/main_window.h"
#include "tests/window/window_driver.h"
#include "ui/main_window.h"

namespace window {
namespace {

// The longest password: a freed block of it keeps enough of it past what the allocator writes
// over a freed block's start, and the next one, of 6 to 8 characters, does not simply take (and
// overwrite) the blocks that held it.
constexpr std::size_t kLongest = 24;

class PasswordLeftovers : public DrivenWindowTest {
 protected:
  /// Clicks in the third range until the field shows a password of the longest length.
  void ShowTheLongestPassword() {
    w().ChooseItem(2);
    for (int click = 0; click < 500 && w().FieldLength() != kLongest; ++click) w().ClickButton();
    ASSERT_EQ(w().FieldLength(), kLongest);
  }

  /// Notes the field's text and searches for it while it is shown.
  void NoteAndSearchWhileShown(bool on_clipboard) {
    w().NoteFieldText();
    const PasswordCopies shown = w().SearchWhileShown();
    EXPECT_GT(shown.runs, 0) << "the search does not find the password in the field";
    EXPECT_EQ(shown.on_clipboard, on_clipboard) << "the search does not find the password on the clipboard";
    for (const std::string& copy : shown.unwanted) ADD_FAILURE() << "while the password is shown: " << copy;
  }
};

TEST_F(PasswordLeftovers, TheNextPasswordLeavesNoCopyOfThePreviousOne) {
  struct Row {
    const char* name;
    bool ticked;
    int times;  // with the box ticked, three times: the clipboard's block is freed or taken again
                // at different moments from run to run
  };
  const Row rows[] = {{"in the field alone", false, 1}, {"with the copy box ticked", true, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (w().BoxTicked() != row.ticked) w().ClickBox();
    ASSERT_EQ(w().BoxTicked(), row.ticked);
    for (int time = 1; time <= row.times; ++time) {
      SCOPED_TRACE("time " + std::to_string(time));
      ShowTheLongestPassword();
      if (HasFatalFailure()) return;
      NoteAndSearchWhileShown(row.ticked);
      w().ChooseItem(0);
      w().ClickButton();
      EXPECT_GE(w().FieldLength(), 6u);
      EXPECT_LE(w().FieldLength(), 8u);
      const PasswordCopies after = w().SearchAfterReplaced();
      for (const std::string& copy : after.unwanted) ADD_FAILURE() << "after the next password: " << copy;
      if (HasFailure()) break;  // once is enough to tell
    }
  }
}

TEST_F(PasswordLeftovers, NoCopyOfTheFieldsTextStaysWhenItGoes) {
  for (const FieldGoing& going : kFieldGoings) {
    SCOPED_TRACE(going.name);
    if (Form1 == nullptr || Form1->Edit1 == nullptr) {
      FreeMainWindow();
      OpenMainWindow();
    }
    ShowTheLongestPassword();
    if (HasFatalFailure()) return;
    // A key typed at the end: the field's text is now in a buffer of its own, not the one it was
    // handed.
    w().Focus(Stop::Field);
    w().Hit(Key::End);
    w().Type("q");
    ASSERT_EQ(w().FieldLength(), kLongest + 1);
    NoteAndSearchWhileShown(false);
    going.go();
    const PasswordCopies after = w().SearchAfterFieldWent();
    for (const std::string& copy : after.unwanted) ADD_FAILURE() << "after the field went: " << copy;
  }
}

}  // namespace
}  // namespace window
