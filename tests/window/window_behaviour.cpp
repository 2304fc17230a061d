// How the main window behaves under the keyboard and the mouse, written once and run on every
// widget set through its driver: where the window and its controls stand, the first focus and
// the keyboard order, Enter, Escape, the arrows in the group, the focus coming back on
// activation, the passwords each item gives, the tick that decides the copy and the selection,
// a failing handler reported in the error box, and what the fixed frame offers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/password_check.h"
#include "tests/window/window_driver.h"
#include "toolkit/application.h"
#include "toolkit/exceptions.h"
#include "ui/main_window.h"

// How a failing comparison shows a rectangle.
inline void PrintTo(const TRect& rect, std::ostream* out) {
  *out << "(" << rect.Left << "," << rect.Top << " " << rect.Width << "x" << rect.Height << ")";
}

namespace window {
namespace {

const std::string kPlaceholder = "[Тут будет Ваш пароль]";

struct Range {
  int item;
  int shortest;
  int longest;
};
const Range kRanges[] = {{0, 6, 8}, {1, 8, 15}, {2, 16, 24}};

class WindowBehaviour : public DrivenWindowTest {};

TEST_F(WindowBehaviour, TheClientAreaStandsAtItsDesignedPlaceAndSizeUnderItsTitleInAFixedFrame) {
  EXPECT_EQ(w().ClientArea(), (TRect{361, 236, 359, 221}));
  EXPECT_EQ(w().WindowTitle(), "Квирлинд");
  // The frame offers minimise and close, but neither maximise nor resizing.
  const FrameOffer frame = w().Frame();
  EXPECT_TRUE(frame.title_bar);
  EXPECT_TRUE(frame.close);
  EXPECT_TRUE(frame.minimise);
  EXPECT_FALSE(frame.maximise);
  EXPECT_FALSE(frame.resize);
}

TEST_F(WindowBehaviour, ControlsStackFromTheBottomAndTheGroupFillsTheRest) {
  // Each native control stands where the layer put it: the label lowest, then the field, the
  // button and the copy box, each across the whole width; the group takes what is left above.
  const TControl* bottom_up[] = {Form1->Label1, Form1->Edit1, Form1->Button1, Form1->CheckBox1};
  int bottom = 221;
  for (const TControl* control : bottom_up) {
    SCOPED_TRACE(control->Name());
    const TRect native = w().Bounds(*control);
    EXPECT_EQ(native, control->BoundsRect()) << "the native control is not where the layer put it";
    EXPECT_EQ(native.Left, 0);
    EXPECT_EQ(native.Width, 359);
    EXPECT_EQ(native.Bottom(), bottom);
    EXPECT_GT(native.Height, 0);
    bottom = native.Top;
  }
  EXPECT_EQ(w().Bounds(*Form1->Button1).Height, 25);  // the button keeps its designed height
  EXPECT_EQ(w().Bounds(*Form1->RadioGroup1), (TRect{0, 0, 359, bottom}));
  // The items stand one under another inside the group, 6 pixels from its inner edges.
  const TRect inside = w().GroupInside();
  int previous_bottom = inside.Top;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const TRect item = w().ItemBounds(i);
    EXPECT_EQ(item.Left, inside.Left + 6);
    EXPECT_GE(item.Top, previous_bottom);
    EXPECT_LE(item.Bottom(), inside.Bottom() - 6);
    EXPECT_GT(item.Height, 0);
    previous_bottom = item.Bottom();
  }
}

TEST_F(WindowBehaviour, FirstFocusIsTheFieldWithThePlaceholderNotSelected) {
  EXPECT_EQ(StopName(w().Focused()), StopName(Stop::Field));
  EXPECT_EQ(w().FieldText(), kPlaceholder);
  EXPECT_EQ(w().FieldSelection(), "");
  EXPECT_FALSE(w().BoxTicked());
  EXPECT_EQ(w().ChosenItem(), 0);
}

TEST_F(WindowBehaviour, TabAndShiftTabWalkTheStopsAndWrap) {
  struct Row {
    const char* name;
    int choose;  // the item chosen first
    Stop start;
    Modifiers modifiers;
    std::vector<Stop> path;
  };
  const Row rows[] = {
      {"Tab from the field", 0, Stop::Field, {}, {Stop::Button, Stop::Box, Stop::Item0, Stop::Field, Stop::Button}},
      {"Shift+Tab from the field",
       0,
       Stop::Field,
       {.shift = true},
       {Stop::Item0, Stop::Box, Stop::Button, Stop::Field, Stop::Item0}},
      {"Tab through the chosen last item",
       2,
       Stop::Box,
       {},
       {Stop::Item2, Stop::Field, Stop::Button, Stop::Box, Stop::Item2}},
      {"Shift+Tab through the chosen middle item",
       1,
       Stop::Field,
       {.shift = true},
       {Stop::Item1, Stop::Box, Stop::Button, Stop::Field, Stop::Item1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w().ChooseItem(row.choose);
    w().Focus(row.start);
    ASSERT_EQ(StopName(w().Focused()), StopName(row.start));
    for (std::size_t step = 0; step < row.path.size(); ++step) {
      w().Hit(Key::Tab, row.modifiers);
      EXPECT_EQ(StopName(w().Focused()), StopName(row.path[step])) << "after step " << step + 1;
    }
    // Moving through the field by keyboard neither types into it nor selects its text.
    EXPECT_EQ(w().FieldText(), kPlaceholder);
    EXPECT_EQ(w().FieldSelection(), "");
    EXPECT_EQ(w().ChosenItem(), row.choose);
  }
}

TEST_F(WindowBehaviour, EnterClicksOnReleaseOnlyOnTheButton) {
  struct Row {
    const char* name;
    Key key;
    Stop pressed_on;
    Stop released_on;
    Modifiers modifiers;
    bool generates;
  };
  const Row rows[] = {
      {"Enter on the field", Key::Enter, Stop::Field, Stop::Field, {}, false},
      {"Enter on the copy box", Key::Enter, Stop::Box, Stop::Box, {}, false},
      {"Enter on the chosen item", Key::Enter, Stop::Item0, Stop::Item0, {}, false},
      {"Enter on the button", Key::Enter, Stop::Button, Stop::Button, {}, true},
      {"Enter pressed on the field, released on the button", Key::Enter, Stop::Field, Stop::Button, {}, false},
      {"Enter pressed on the button, released on the field", Key::Enter, Stop::Button, Stop::Field, {}, false},
      {"Ctrl+Enter on the button", Key::Enter, Stop::Button, Stop::Button, {.ctrl = true}, false},
      {"Shift+Enter on the button", Key::Enter, Stop::Button, Stop::Button, {.shift = true}, false},
      {"Space on the button", Key::Space, Stop::Button, Stop::Button, {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string before = w().FieldText();
    w().Focus(row.pressed_on);
    w().Press(row.key, row.modifiers);
    EXPECT_EQ(w().FieldText(), before) << "acted while the key was down";
    w().Focus(row.released_on);
    w().Release(row.key, row.modifiers);
    if (row.generates) {
      EXPECT_TRUE(IsPassword(w().FieldText(), 6, 8));
      EXPECT_NE(w().FieldText(), before);
    } else {
      EXPECT_EQ(w().FieldText(), before);
    }
    // The key changes nothing else, and generating leaves the focus where it was.
    EXPECT_EQ(StopName(w().Focused()), StopName(row.released_on));
    EXPECT_FALSE(w().BoxTicked());
    EXPECT_EQ(w().ChosenItem(), 0);
    EXPECT_TRUE(w().WindowShown());
  }
}

TEST_F(WindowBehaviour, EscapeChangesNothingAnywhere) {
  const Stop stops[] = {Stop::Field, Stop::Button, Stop::Box, Stop::Item0};
  const bool ended_before = Application->Terminated();  // an earlier test in this process may have closed its window
  for (const Stop stop : stops) {
    SCOPED_TRACE(StopName(stop));
    w().Focus(stop);
    w().Hit(Key::Escape);
    EXPECT_EQ(StopName(w().Focused()), StopName(stop));
    EXPECT_EQ(w().FieldText(), kPlaceholder);
    EXPECT_FALSE(w().BoxTicked());
    EXPECT_EQ(w().ChosenItem(), 0);
    EXPECT_TRUE(w().WindowShown());
    EXPECT_EQ(Application->Terminated(), ended_before);
  }
}

TEST_F(WindowBehaviour, ArrowsChooseInsideTheGroupAndWrap) {
  struct Row {
    Key key;
    const char* name;
    int to;
  };
  // From item 0, one after another.
  const Row rows[] = {{Key::Down, "Down", 1},
                      {Key::Down, "Down", 2},
                      {Key::Down, "Down on the last", 0},
                      {Key::Up, "Up on the first", 2},
                      {Key::Up, "Up", 1},
                      {Key::Right, "Right", 2},
                      {Key::Right, "Right on the last", 0},
                      {Key::Left, "Left on the first", 2},
                      {Key::Left, "Left", 1}};
  w().Focus(Stop::Item0);
  int from = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " from item " + std::to_string(from));
    w().Hit(row.key);
    EXPECT_EQ(w().ChosenItem(), row.to);
    EXPECT_EQ(StopName(w().Focused()), StopName(ItemStop(row.to)));
    from = row.to;
  }
  EXPECT_EQ(w().FieldText(), kPlaceholder);  // choosing generates nothing
}

TEST_F(WindowBehaviour, ArrowsElsewhereOrWithShiftChooseNothing) {
  struct Row {
    const char* name;
    Stop stop;
    Key key;
    Modifiers modifiers;
  };
  const Row rows[] = {{"Down on the button", Stop::Button, Key::Down, {}},
                      {"Up on the copy box", Stop::Box, Key::Up, {}},
                      {"Down in the field", Stop::Field, Key::Down, {}},
                      {"Shift+Down on an item", Stop::Item0, Key::Down, {.shift = true}},
                      {"Ctrl+Up on an item", Stop::Item0, Key::Up, {.ctrl = true}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w().Focus(row.stop);
    w().Hit(row.key, row.modifiers);
    EXPECT_EQ(w().ChosenItem(), 0);
    EXPECT_EQ(StopName(w().Focused()), StopName(row.stop));
    EXPECT_FALSE(w().BoxTicked());
    EXPECT_EQ(w().FieldText(), kPlaceholder);
  }
}

TEST_F(WindowBehaviour, TheFocusComesBackWhereItWasWhenTheWindowIsActivatedAgain) {
  struct Row {
    const char* name;
    int choose;  // the item chosen first
    Stop stop;
  };
  const Row rows[] = {{"the button", 0, Stop::Button},
                      {"the copy box", 0, Stop::Box},
                      {"the chosen last item", 2, Stop::Item2},
                      {"the field", 1, Stop::Field}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w().ChooseItem(row.choose);
    w().Focus(row.stop);
    ASSERT_EQ(StopName(w().Focused()), StopName(row.stop));
    w().SwitchAwayAndBack();
    if (::testing::Test::IsSkipped()) return;
    EXPECT_EQ(StopName(w().Focused()), StopName(row.stop));
    EXPECT_EQ(w().ChosenItem(), row.choose);
    EXPECT_EQ(w().FieldSelection(), "") << "coming back selected the field's text";
  }
}

TEST_F(WindowBehaviour, AFailingHandlerIsReportedInTheErrorBoxAndTheWindowGoesOn) {
  // The handler fails wherever the event comes from: the layer reports it, the same on every
  // widget set, and OK leaves the window working.
  struct FailingHandler {
    void Click(TObject*) { throw EOSError("The handler failed"); }
  };
  static FailingHandler handler;
  Form1->Button1->SetEvent("OnClick", TNotifyEvent::Of<&FailingHandler::Click>(&handler));
  const std::string expected =
      "The handler failed.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
  struct Row {
    const char* name;
    std::function<void()> action;
  };
  const Row rows[] = {{"a mouse click", [&] { w().ClickButton(); }},
                      {"Enter released on the button",
                       [&] {
                         w().Focus(Stop::Button);
                         w().Hit(Key::Enter);
                       }},
                      {"Space on the button", [&] {
                         w().Focus(Stop::Button);
                         w().Hit(Key::Space);
                       }}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto boxes = w().ErrorBoxesWhile(row.action);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, Application->GetTitle());
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_TRUE(w().WindowShown());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(w().FieldText(), kPlaceholder);
  }
  // The window still answers the keyboard.
  w().Focus(Stop::Field);
  w().Hit(Key::Tab);
  EXPECT_EQ(StopName(w().Focused()), StopName(Stop::Button));
}

TEST_F(WindowBehaviour, EachItemGivesEveryLengthOfItsRangeFromTheSixtyCharacters) {
  // Until every length has been seen: a few dozen clicks on average, 400 at most (missing one
  // length of nine by then has a chance below one in a billion).
  constexpr int kAtLeast = 40, kAtMost = 400;
  for (const Range& range : kRanges) {
    SCOPED_TRACE("item " + std::to_string(range.item));
    w().ChooseItem(range.item);
    ASSERT_EQ(w().ChosenItem(), range.item);
    const std::size_t all = static_cast<std::size_t>(range.longest - range.shortest + 1);
    std::set<std::size_t> lengths;
    int clicks = 0;
    while (clicks < kAtMost && (clicks < kAtLeast || lengths.size() < all)) {
      w().ClickButton();
      ++clicks;
      const std::string text = w().FieldText();
      ASSERT_TRUE(IsPassword(text, range.shortest, range.longest)) << "click " << clicks;
      lengths.insert(text.size());
    }
    EXPECT_EQ(lengths.size(), all) << "after " << clicks << " clicks";
  }
}

TEST_F(WindowBehaviour, AClickReplacesWhatWasTypedAndTheLastPassword) {
  const std::string typed = "typed by hand";
  w().Type(typed);
  ASSERT_NE(w().FieldText().find(typed), std::string::npos);
  w().ClickButton();
  const std::string first = w().FieldText();
  EXPECT_TRUE(IsPassword(first, 6, 8));
  w().ClickButton();
  const std::string second = w().FieldText();
  EXPECT_TRUE(IsPassword(second, 6, 8));  // the second replaced the first rather than joining it
  EXPECT_NE(second, first);
}

TEST_F(WindowBehaviour, NoInputMethodReachesTheFieldAndKeysStillTypeInIt) {
  // No input method composes in the field or learns its text (a password's or what is typed).
  EXPECT_FALSE(w().InputMethodReachesField());
  w().ClickButton();
  const std::string password = w().FieldText();
  ASSERT_TRUE(IsPassword(password, 6, 8));
  EXPECT_FALSE(w().InputMethodReachesField()) << "with a password in it";
  w().Focus(Stop::Field);
  struct Row {
    const char* name;
    std::function<void()> keys;
    std::string text;
    std::string selected;
  };
  const Row rows[] = {
      {"End, then letters and digits",
       [&] {
         w().Hit(Key::End);
         w().Type("xY7z0");
       },
       password + "xY7z0", ""},
      {"Backspace", [&] { w().Hit(Key::Backspace); }, password + "xY7z", ""},
      {"Home, Shift+End",
       [&] {
         w().Hit(Key::Home);
         w().Hit(Key::End, {.shift = true});
       },
       password + "xY7z", password + "xY7z"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.keys();
    EXPECT_EQ(w().FieldText(), row.text);
    EXPECT_EQ(w().FieldSelection(), row.selected);
  }
  EXPECT_FALSE(w().InputMethodReachesField()) << "after typing";
}

TEST_F(WindowBehaviour, TheTickDecidesWhetherAClickCopiesAndSelects) {
  // One after another on the same window.
  struct Row {
    const char* name;
    bool click_box_first;
    bool copies;
  };
  const Row rows[] = {{"never ticked", false, false}, {"ticked", true, true}, {"unticked again", true, false}};
  const std::string earlier = "put there by another program";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w().PutOnClipboard(earlier);
    if (row.click_box_first) w().ClickBox();
    ASSERT_EQ(w().BoxTicked(), row.copies);
    EXPECT_EQ(w().PastedElsewhere(), earlier) << "the box itself copies nothing";
    // Ticked, a second click shows that only the last password is left on the clipboard.
    for (int click = 1; click <= (row.copies ? 2 : 1); ++click) {
      SCOPED_TRACE("click " + std::to_string(click));
      w().ClickButton();
      const std::string shown = w().FieldText();
      ASSERT_TRUE(IsPassword(shown, 6, 8));
      EXPECT_EQ(w().PastedElsewhere(), row.copies ? shown : earlier);
      EXPECT_EQ(w().FieldSelection(), row.copies ? shown : "");
    }
  }
}

}  // namespace
}  // namespace window
