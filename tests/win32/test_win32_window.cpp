// The main window on the real Win32 widget set, what only Win32 has: the styles of its frame and
// class that the user does not meet as buttons, the owning application window, the controls'
// heights and fonts in USER32's terms. Where the window and its controls stand, how they behave
// under the keyboard and the mouse and what the fixed frame offers is tested in tests/window/
// for both widget sets.
#include <algorithm>
#include <ostream>
#include <string>

#include "toolkit/radio_group.h"
#include "tests/win32/native_access.h"
#include "toolkit/native_controls.h"
#include "tests/win32/win32_fixture.h"
#include "tests/win32/win_helpers.h"

namespace {

// The height of one line of text in the control's own font, measured here.
int TextHeight(HWND control) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, L"Wg", 2, &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cy;
}

}  // namespace

inline void PrintTo(const TSize& size, std::ostream* out) { *out << size.Width << "x" << size.Height; }

using WindowTest = Win32WindowTest;

TEST_F(WindowTest, OwnedByTheApplicationWindowNamedAfterTheProgramFile) {
  // The main window leaves the task-bar button to its owner, clips its children and keeps its
  // class's background and icon. (What its frame offers the user, no maximise and no resizing, is
  // tested in tests/window/.)
  HWND window = Native(*Form1);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CLIPCHILDREN, WS_CLIPCHILDREN);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);

  HWND app = AppWindow();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(GetWindow(Native(*Form1), GW_OWNER), app);
  EXPECT_EQ(wintest::WindowText(app), "test_win32_window");  // this program's file name
  EXPECT_TRUE(IsWindowVisible(app));                         // it carries the task-bar button
  EXPECT_EQ(GetWindowLongPtrW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(GetWindow(app, GW_OWNER), nullptr);
  EXPECT_NE(GetClassLongPtrW(app, GCLP_HICON), 0);
}

TEST_F(WindowTest, ControlsAreTallEnoughForTheirTextInTheirFont) {
  // The controls but the button (which keeps its designed height) take their content's height
  // in their font.
  const int text = TextHeight(Native(*Form1->Label1));
  EXPECT_EQ(Form1->Label1->BoundsRect().Height, text);
  EXPECT_GT(Form1->Edit1->BoundsRect().Height, text + 2 * GetSystemMetrics(SM_CYEDGE));
  EXPECT_GE(Form1->CheckBox1->BoundsRect().Height, std::max<int>(text, GetSystemMetrics(SM_CYMENUCHECK)));

  // The items stand inside the group's frame, below its caption.
  const TRect inner = NativeGroupOf(*Form1->RadioGroup1)->ClientRect();
  EXPECT_GE(inner.Top, text);
  RECT group;
  GetWindowRect(Native(*Form1->RadioGroup1), &group);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(Item(i), nullptr) << i;
    RECT item;
    GetWindowRect(Item(i), &item);
    RECT common;
    IntersectRect(&common, &item, &group);
    EXPECT_TRUE(EqualRect(&common, &item)) << i;
    EXPECT_GE(item.bottom - item.top, std::max<int>(text, GetSystemMetrics(SM_CYMENUCHECK))) << i;
  }
}

TEST_F(WindowTest, AControlSizedByItsTextTakesTheSizeOfItsTextAndOfANewOne) {
  // What a made control answers for its size is what the widget set measures for the same text
  // before any control exists, and after a new text, that text's.
  struct Row {
    const char* name;
    TControl* control;
    TSizedKind kind;
  };
  const Row rows[] = {{"label", Form1->Label1, TSizedKind::Label},
                      {"check box", Form1->CheckBox1, TSizedKind::CheckBox}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TNativeControl* native = row.control->Native();
    ASSERT_NE(native, nullptr);
    const TSize first = native->PreferredSize();
    EXPECT_EQ(first, NativeControls().MeasureControl(row.kind, row.control->Text()));
    const std::string longer = row.control->Text() + " и ещё немного текста";
    row.control->SetText(longer);
    const TSize second = native->PreferredSize();
    EXPECT_EQ(second, NativeControls().MeasureControl(row.kind, longer));
    EXPECT_GT(second.Width, first.Width);
  }
  const TNativeRadioGroup* group = NativeGroupOf(*Form1->RadioGroup1);
  ASSERT_NE(group, nullptr);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(group->ItemPreferredSize(i),
              NativeControls().MeasureControl(TSizedKind::RadioItem,
                                              Form1->RadioGroup1->Items()[static_cast<std::size_t>(i)]))
        << i;
}

TEST_F(WindowTest, TheItemsMoveWithTheirGroup) {
  // The items are the form's children inside the group box, not the group box's own: moving the
  // native group moves them by as much. (This window's layout never moves its group: the native
  // group is moved itself.)
  HWND group = Native(*Form1->RadioGroup1);
  RECT group_before, item_before;
  GetWindowRect(group, &group_before);
  GetWindowRect(Item(2), &item_before);
  TRect moved = Form1->RadioGroup1->BoundsRect();
  moved.Left += 7;
  moved.Top += 5;
  NativeGroupOf(*Form1->RadioGroup1)->SetBounds(moved);
  Settle();
  RECT group_after, item_after;
  GetWindowRect(group, &group_after);
  GetWindowRect(Item(2), &item_after);
  EXPECT_EQ(group_after.left - group_before.left, 7);
  EXPECT_EQ(group_after.top - group_before.top, 5);
  EXPECT_EQ(item_after.left - item_before.left, 7);
  EXPECT_EQ(item_after.top - item_before.top, 5);
}

TEST_F(WindowTest, EveryControlUsesTheMessageFont) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const HWND controls[] = {Native(*Form1->Label1),
                           Native(*Form1->Edit1),
                           Native(*Form1->Button1),
                           Native(*Form1->CheckBox1),
                           Native(*Form1->RadioGroup1),
                           Item(0),
                           Item(1),
                           Item(2)};
  for (HWND control : controls) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW used{};
    GetObjectW(font, sizeof used, &used);
    EXPECT_EQ(std::wstring(used.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName));
    EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight);
  }
}
