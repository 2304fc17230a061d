// Docking of the main window's children, the rows of the radio group and the frame of a window,
// without a window.
#include <gtest/gtest.h>

#include <vector>

#include "toolkit/form.h"
#include "toolkit/layout.h"

using layout::Align;
using layout::DockItem;

namespace {

// The main window's children in stored order, with their stored bounds.
struct Child {
  const char* name;
  Align align;
  TRect stored;
};
const Child kChildren[] = {
    {"Label1", Align::Bottom, {0, 203, 359, 18}},     {"Edit1", Align::Bottom, {0, 178, 359, 25}},
    {"Button1", Align::Bottom, {0, 153, 359, 25}},    {"CheckBox1", Align::Bottom, {0, 132, 359, 21}},
    {"RadioGroup1", Align::Client, {0, 0, 359, 132}},
};

std::vector<TRect> LayOut(int label, int edit, int check) {
  const int heights[] = {label, edit, 25, check, 132};
  std::vector<DockItem> items;
  for (int i = 0; i < 5; ++i) items.push_back({kChildren[i].align, kChildren[i].stored, {359, heights[i]}});
  return layout::DockChildren({0, 0, 359, 221}, items);
}

}  // namespace

struct DockCase {
  const char* name;
  int label, edit, check;       // natural heights; the button keeps 25
  std::vector<TRect> expected;  // Label1, Edit1, Button1, CheckBox1, RadioGroup1
};

class DockTest : public ::testing::TestWithParam<DockCase> {};

TEST_P(DockTest, BottomUpLabelEditButtonCheckBoxThenGroupFillsTheRest) {
  const auto& c = GetParam();
  EXPECT_EQ(LayOut(c.label, c.edit, c.check), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, DockTest,
    ::testing::Values(
        // Designed heights give the designed geometry.
        DockCase{"designed",
                 18,
                 25,
                 21,
                 {{0, 203, 359, 18}, {0, 178, 359, 25}, {0, 153, 359, 25}, {0, 132, 359, 21}, {0, 0, 359, 132}}},
        // Taller fonts: 221-20 = 201, 201-30 = 171, 171-25 = 146, 146-24 = 122; the group absorbs it.
        DockCase{"taller",
                 20,
                 30,
                 24,
                 {{0, 201, 359, 20}, {0, 171, 359, 30}, {0, 146, 359, 25}, {0, 122, 359, 24}, {0, 0, 359, 122}}},
        // An edit field so tall that its stored top plus its new height passes the label's bottom
        // edge: the order still comes from the stored bounds, so the label stays lowest.
        DockCase{"edit-taller-than-gap",
                 17,
                 50,
                 19,
                 {{0, 204, 359, 17}, {0, 154, 359, 50}, {0, 129, 359, 25}, {0, 110, 359, 19}, {0, 0, 359, 110}}},
        // Smaller natural heights: the group grows.
        DockCase{"smaller",
                 15,
                 21,
                 17,
                 {{0, 206, 359, 15}, {0, 185, 359, 21}, {0, 160, 359, 25}, {0, 143, 359, 17}, {0, 0, 359, 143}}}),
    [](const auto& row) {
      std::string n = row.param.name;
      for (auto& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

TEST(Dock, ControlsTallerThanTheClientAreaLeaveTheGroupEmptyNotNegative) {
  const auto placed = LayOut(100, 100, 100);
  EXPECT_EQ(placed[0], (TRect{0, 121, 359, 100}));
  EXPECT_EQ(placed[1], (TRect{0, 21, 359, 100}));
  EXPECT_EQ(placed[2], (TRect{0, 0, 359, 21}));  // what is left of 25
  EXPECT_EQ(placed[3].Height, 0);
  EXPECT_EQ(placed[4].Height, 0);
}

TEST(Dock, TopDockedStackFromTheTopAndUndockedKeepTheirBounds) {
  const std::vector<DockItem> items = {
      {Align::Top, {0, 50, 10, 10}, {10, 12}},
      {Align::Top, {0, 0, 10, 10}, {10, 8}},
      {Align::None, {5, 6, 7, 8}, {7, 8}},
      {Align::Client, {}, {}},
  };
  const auto placed = layout::DockChildren({0, 0, 100, 100}, items);
  EXPECT_EQ(placed[1], (TRect{0, 0, 100, 8}));
  EXPECT_EQ(placed[0], (TRect{0, 8, 100, 12}));
  EXPECT_EQ(placed[2], (TRect{5, 6, 7, 8}));
  EXPECT_EQ(placed[3], (TRect{0, 20, 100, 80}));
}

struct RowsCase {
  const char* name;
  TRect inner;
  std::vector<TSize> natural;
  std::vector<TRect> expected;
};

class RowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(RowsTest, SpreadsItemsOverTheInnerArea) {
  const auto& c = GetParam();
  EXPECT_EQ(layout::SpreadRows(c.inner, 6, 6, c.natural), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowsTest,
                         ::testing::Values(
                             // 114 - 12 = 102 for rows of 20: spare 42, 14 each; rows 34 high, items centred (+7).
                             RowsCase{"designed",
                                      {2, 16, 355, 114},
                                      {{150, 20}, {160, 20}, {170, 20}},
                                      {{8, 29, 150, 20}, {8, 63, 160, 20}, {8, 97, 170, 20}}},
                             // Spare 4: ceil(4/3) = 2 for the first two rows, nothing left for the third: 22, 22, 20.
                             RowsCase{"spare-four",
                                      {0, 0, 200, 76},
                                      {{50, 20}, {50, 20}, {50, 20}},
                                      {{6, 7, 50, 20}, {6, 29, 50, 20}, {6, 50, 50, 20}}},
                             // Spare 5: 2, 2, 1 -> rows 22, 22, 21; the last item sits at 6+44+0 = 50.
                             RowsCase{"spare-five",
                                      {0, 0, 200, 77},
                                      {{50, 20}, {50, 20}, {50, 20}},
                                      {{6, 7, 50, 20}, {6, 29, 50, 20}, {6, 50, 50, 20}}},
                             // No spare: rows keep their natural heights.
                             RowsCase{"exact",
                                      {0, 0, 200, 72},
                                      {{50, 20}, {50, 20}, {50, 20}},
                                      {{6, 6, 50, 20}, {6, 26, 50, 20}, {6, 46, 50, 20}}},
                             // Half the height needed: rows shrink in proportion and items are cut to their rows.
                             RowsCase{"shrink",
                                      {0, 0, 200, 42},
                                      {{50, 20}, {50, 20}, {50, 20}},
                                      {{6, 6, 50, 10}, {6, 16, 50, 10}, {6, 26, 50, 10}}},
                             // An item wider than the column is cut to the column (200 - 12 = 188).
                             RowsCase{"too-wide",
                                      {0, 0, 200, 72},
                                      {{400, 20}, {50, 20}, {50, 20}},
                                      {{6, 6, 188, 20}, {6, 26, 50, 20}, {6, 46, 50, 20}}}),
                         [](const auto& row) {
                           std::string n = row.param.name;
                           for (auto& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

TEST(Layout, HugeSizesAndSpacingsCannotOverflow) {
  // Spacing near 2^31 once overflowed: 2 * 2000000000.
  const auto cells = layout::SpreadRows({0, 0, 355, 114}, 2000000000, 2000000000, {{120, 20}, {130, 20}});
  ASSERT_EQ(cells.size(), 2u);
  for (const TRect& c : cells) {
    EXPECT_EQ(c.Width, 0);
    EXPECT_EQ(c.Height, 0);
  }
  const int big = 2147483647;
  const auto placed =
      layout::DockChildren({big - 10, big - 10, big, big}, {{layout::Align::Bottom, {0, big - 1, 10, big}, {10, big}},
                                                            {layout::Align::Right, {big - 1, 0, big, 10}, {big, 10}},
                                                            {layout::Align::Client, {}, {}}});
  ASSERT_EQ(placed.size(), 3u);
  for (const TRect& r : placed) {
    EXPECT_GE(r.Width, 0);
    EXPECT_GE(r.Height, 0);
  }
  EXPECT_EQ(placed[0].Height, big);  // the bottom-docked control takes all the height there is
  EXPECT_EQ(placed[2].Height, 0);    // and leaves none to fill
}

// The frame each border style gives a window, decided once for every widget set: a window that
// keeps its size offers no maximise (and takes back a maximised or full-screen state), a dialog
// or tool window has no minimise, and without a title bar there are no buttons at all.
TEST(WindowFrame, FollowsTheBorderStyleAndIcons) {
  struct Row {
    TBorderStyle style;
    bool title_bar, sizeable, tool, dialog, system_menu, minimize, maximize;
  };
  const TBorderIcons all{true, true, true, false};
  for (const Row& r : {Row{TBorderStyle::bsSingle, true, false, false, false, true, true, false},
                       Row{TBorderStyle::bsSizeable, true, true, false, false, true, true, true},
                       Row{TBorderStyle::bsDialog, true, false, false, true, true, false, false},
                       Row{TBorderStyle::bsToolWindow, true, false, true, false, true, false, false},
                       Row{TBorderStyle::bsSizeToolWin, true, true, true, false, true, false, false},
                       Row{TBorderStyle::bsNone, false, false, false, false, false, false, false}}) {
    SCOPED_TRACE(static_cast<int>(r.style));
    const TWindowFrame frame = FrameOf(r.style, all);
    EXPECT_EQ(frame.TitleBar, r.title_bar);
    EXPECT_EQ(frame.Sizeable, r.sizeable);
    EXPECT_EQ(frame.ToolWindow, r.tool);
    EXPECT_EQ(frame.DialogFrame, r.dialog);
    EXPECT_EQ(frame.SystemMenu, r.system_menu);
    EXPECT_EQ(frame.Minimize, r.minimize);
    EXPECT_EQ(frame.Maximize, r.maximize);
  }
  // Without the system menu, no buttons either.
  const TWindowFrame bare = FrameOf(TBorderStyle::bsSingle, {false, true, true, false});
  EXPECT_FALSE(bare.SystemMenu || bare.Minimize || bare.Maximize);
}
