// Many clicks on the main window, written once and run on every widget set through its driver:
// after a warm-up, what the process holds of the widget set's resources stays where it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/password_check.h"
#include "tests/window/window_driver.h"
#include "ui/main_window.h"

namespace window {
namespace {

class Soak : public DrivenWindowTest {};

// Clicks in blocks (as many as the widget set's driver plans); each block chooses the next length
// item, and the copy box is ticked in every other block, so both the plain click and the copy to
// the clipboard run all through. Every tenth click is a mouse click on the native button, the
// others call the button's click directly; the waiting events (repaints) are handled every ten
// clicks.
//
// After the first six blocks (every item with and without the copy) nothing new should be made
// for good: each figure of the footprint may move by its slack at most (none for counts of what
// exists: a click makes nothing that outlives it).
TEST_F(Soak, ClicksLeaveTheFootprintFlat) {
  const WindowDriver::SoakPlan plan = w().Soak();
  const int warm_up = 6 * plan.block;
  ASSERT_GT(plan.clicks, warm_up);

  const std::vector<WindowDriver::Figure> start = w().Footprint();  // also brings in what measuring needs
  ASSERT_FALSE(start.empty());
  for (const auto& figure : start) EXPECT_GT(figure.amount, 0) << figure.name;
  std::vector<WindowDriver::Figure> warm;
  for (int click = 0; click < plan.clicks; ++click) {
    if (click % plan.block == 0) {
      const int block = click / plan.block;
      w().ChooseItem(block % 3);
      ASSERT_EQ(w().ChosenItem(), block % 3);
      const bool copy = block % 2 == 1;
      if (w().BoxTicked() != copy) w().ClickBox();
      ASSERT_EQ(w().BoxTicked(), copy);
    }
    if (click % 10 == 0) {
      w().ClickButton();
    } else {
      Form1->Button1->Click();
    }
    if (click % 10 == 9) w().HandleWaitingEvents();
    if (click + 1 == warm_up) warm = w().Footprint();
  }
  const std::vector<WindowDriver::Figure> last = w().Footprint();

  // The last block had the box ticked: the last password is selected and on the clipboard.
  ASSERT_TRUE(w().BoxTicked());
  const std::string shown = w().FieldText();
  EXPECT_TRUE(IsPassword(shown, 6, 24));
  EXPECT_EQ(w().FieldSelection(), shown);
  EXPECT_EQ(w().PastedElsewhere(), shown);

  ASSERT_EQ(last.size(), warm.size());
  for (std::size_t i = 0; i < last.size(); ++i) {
    SCOPED_TRACE(last[i].name);
    std::printf("%s: %ld after the warm-up, %ld after %d clicks\n", last[i].name.c_str(), warm[i].amount,
                last[i].amount, plan.clicks);
    EXPECT_LE(std::labs(last[i].amount - warm[i].amount), last[i].slack)
        << warm[i].amount << " after the warm-up, " << last[i].amount << " at the end";
  }
}

}  // namespace
}  // namespace window
