// The system's random source broken as a broken system's is, written once and run on every
// widget set through its driver: each click shows the error box (its caption, text, icon,
// buttons, and that it belongs to the main window and blocks it) instead of a password, nothing
// reaches the field or the clipboard, OK leaves the window working, and the first click once
// the source is sound again gives a password. (Cancel ends the process: each widget set's own
// tests look at its exit.)
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/password_check.h"
#include "tests/window/window_driver.h"
#include "toolkit/application.h"

namespace window {
namespace {

const std::string kTail = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";

class RandomSourceErrors : public DrivenWindowTest {};

TEST_F(RandomSourceErrors, EachClickOnABrokenSourceShowsTheErrorBoxAndNoPasswordUntilItIsSound) {
  struct Row {
    std::string name;
    std::function<void()> break_source;
    std::string reason;
    int clicks;  // each showing the box
  };
  std::vector<Row> rows;
  const std::vector<SourceFailure> failures = w().SourceFailures();
  ASSERT_FALSE(failures.empty());
  for (std::size_t i = 0; i < failures.size(); ++i)
    rows.push_back({failures[i].name, [this, i] { w().BreakRandomSource(i); }, failures[i].reason, 2});
  // Every system's source can get stuck: the program's own health test catches it.
  rows.push_back({"the source repeats itself", [this] { w().MakeRandomSourceRepeat(); },
                  "The secure random source repeats itself: it gave the same word three times in a row", 1});

  w().ClickBox();  // ticked: a password would go onto the clipboard too
  ASSERT_TRUE(w().BoxTicked());
  const bool ended_before = Application->Terminated();  // an earlier test in this process may have closed its window
  const std::string earlier = "put there by another program";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w().PutOnClipboard(earlier);
    const std::string before = w().FieldText();
    row.break_source();
    if (HasFatalFailure()) return;
    for (int click = 1; click <= row.clicks; ++click) {
      SCOPED_TRACE("click " + std::to_string(click));
      const std::vector<ErrorBoxShown> boxes = w().ErrorBoxesWhile([this] { w().ClickButton(); });
      ASSERT_EQ(boxes.size(), 1u);
      const ErrorBoxShown& box = boxes[0];
      EXPECT_EQ(box.caption, Application->GetTitle());
      EXPECT_EQ(box.caption, w().ProgramName());
      EXPECT_EQ(box.text, row.reason + "." + kTail);
      EXPECT_EQ(box.icon, "error");
      EXPECT_EQ(box.buttons, (std::vector<std::string>{"OK", "Cancel"}));
      EXPECT_EQ(box.default_button, "OK");
      EXPECT_TRUE(box.belongs_to_main_window);
      EXPECT_TRUE(box.main_window_blocked);
      // OK went on: the window is there, with no password in the field.
      EXPECT_TRUE(w().WindowShown());
      EXPECT_EQ(Application->Terminated(), ended_before);
      EXPECT_EQ(w().FieldText(), before);
    }
    EXPECT_EQ(w().PastedElsewhere(), earlier) << "a click put something on the clipboard";
    // Sound again: the next click gives a password, copied, and no box.
    w().RepairRandomSource();
    EXPECT_EQ(w().ErrorBoxesWhile([this] { w().ClickButton(); }).size(), 0u);
    const std::string password = w().FieldText();
    EXPECT_TRUE(IsPassword(password, 6, 8));
    EXPECT_EQ(w().PastedElsewhere(), password);
  }
}

}  // namespace
}  // namespace window
