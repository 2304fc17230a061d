// The main window on the real Win32 widget set: placement, styles, layout, keyboard, generating.
#include <set>

#include "toolkit/radio_group.h"
#include "tests/win32/win32_fixture.h"
#include "tests/win32/win_helpers.h"

namespace {

RECT NativeRect(HWND hwnd) {
  // In the parent's client coordinates, as the layer places controls.
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

::testing::AssertionResult SameRect(const RECT& native, const TRect& layer) {
  if (native.left == layer.Left && native.top == layer.Top && native.right - native.left == layer.Width &&
      native.bottom - native.top == layer.Height)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "native (" << native.left << "," << native.top << " "
                                       << native.right - native.left << "x" << native.bottom - native.top
                                       << ") but layer (" << layer.Left << "," << layer.Top << " " << layer.Width
                                       << "x" << layer.Height << ")";
}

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

using WindowTest = Win32WindowTest;

TEST_F(WindowTest, ClientAreaAtItsDesignedPlaceWithAFixedFrame) {
  HWND window = Native(*Form1);
  RECT client;
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  EXPECT_EQ(origin.x, 361);
  EXPECT_EQ(origin.y, 236);
  EXPECT_EQ(client.right, 359);
  EXPECT_EQ(client.bottom, 221);
  EXPECT_EQ(wintest::WindowText(window), "Квирлинд");

  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  for (LONG_PTR present : {WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_CLIPCHILDREN})
    EXPECT_EQ(style & present, present) << std::hex << present;
  for (LONG_PTR absent : {WS_THICKFRAME, WS_MAXIMIZEBOX}) EXPECT_EQ(style & absent, 0) << std::hex << absent;
  EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0);
}

TEST_F(WindowTest, OwnedByTheApplicationWindowNamedAfterTheProgramFile) {
  HWND app = AppWindow();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(GetWindow(Native(*Form1), GW_OWNER), app);
  EXPECT_EQ(wintest::WindowText(app), "test_win32_window");  // this program's file name
  EXPECT_TRUE(IsWindowVisible(app));                          // it carries the task-bar button
  EXPECT_EQ(GetWindowLongPtrW(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(GetWindow(app, GW_OWNER), nullptr);
  EXPECT_NE(GetClassLongPtrW(app, GCLP_HICON), 0);
}

TEST_F(WindowTest, ControlsStackFromTheBottomAndTheGroupFillsTheRest) {
  const TControl* bottom_up[] = {Form1->Label1, Form1->Edit1, Form1->Button1, Form1->CheckBox1};
  int bottom = 221;
  for (const TControl* control : bottom_up) {
    const RECT native = NativeRect(Native(*control));
    EXPECT_TRUE(SameRect(native, control->BoundsRect())) << control->Name();
    EXPECT_EQ(native.left, 0) << control->Name();
    EXPECT_EQ(native.right, 359) << control->Name();
    EXPECT_EQ(native.bottom, bottom) << control->Name();
    bottom = native.top;
  }
  EXPECT_EQ(Form1->Button1->BoundsRect().Height, 25);  // the button keeps its designed height
  // The others take their content's height in their font.
  const int text = TextHeight(Native(*Form1->Label1));
  EXPECT_EQ(Form1->Label1->BoundsRect().Height, text);
  EXPECT_GT(Form1->Edit1->BoundsRect().Height, text + 2 * GetSystemMetrics(SM_CYEDGE));
  EXPECT_GE(Form1->CheckBox1->BoundsRect().Height, std::max<int>(text, GetSystemMetrics(SM_CYMENUCHECK)));
  EXPECT_TRUE(SameRect(NativeRect(Native(*Form1->RadioGroup1)), TRect{0, 0, 359, bottom}));

  // The items stand one under another inside the group's frame, below its caption, 6 pixels
  // from the inner left edge.
  const TRect inner = Form1->RadioGroup1->Handle()->ClientRect();
  EXPECT_GE(inner.Top, text);
  int previous_bottom = inner.Top;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(GetParent(Item(i)), Native(*Form1->RadioGroup1));
    const RECT item = NativeRect(Item(i));
    EXPECT_EQ(item.left, inner.Left + 6) << i;
    EXPECT_GE(item.top, previous_bottom) << i;
    EXPECT_LE(item.bottom, inner.Top + inner.Height - 6) << i;
    EXPECT_GE(item.bottom - item.top, std::max<int>(text, GetSystemMetrics(SM_CYMENUCHECK))) << i;
    previous_bottom = item.bottom;
  }
}

TEST_F(WindowTest, EveryControlUsesTheMessageFont) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const HWND controls[] = {Native(*Form1->Label1), Native(*Form1->Edit1),       Native(*Form1->Button1),
                           Native(*Form1->CheckBox1), Native(*Form1->RadioGroup1), Item(0), Item(1), Item(2)};
  for (HWND control : controls) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW used{};
    GetObjectW(font, sizeof used, &used);
    EXPECT_EQ(std::wstring(used.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName));
    EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight);
  }
}

TEST_F(WindowTest, FirstFocusInEditWithoutSelectingThePlaceholder) {
  EXPECT_EQ(GetFocus(), Native(*Form1->Edit1));
  EXPECT_EQ(Form1->FocusedControl(), Form1->Edit1);
  const auto [start, end] = EditSelection();
  EXPECT_EQ(start, end);
  EXPECT_EQ(EditText(), "[Тут будет Ваш пароль]");
}

TEST_F(WindowTest, TabOrderWrapsBothWaysThroughTheChosenItem) {
  ChooseItem(2);
  Form1->Edit1->SetFocus();
  Settle();
  const HWND forward[] = {Native(*Form1->Button1), Native(*Form1->CheckBox1), Item(2), Native(*Form1->Edit1),
                          Native(*Form1->Button1)};
  for (HWND expected : forward) {
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), expected);
  }
  const HWND backward[] = {Native(*Form1->Edit1), Item(2), Native(*Form1->CheckBox1), Native(*Form1->Button1),
                           Native(*Form1->Edit1)};
  for (HWND expected : backward) {
    Key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), expected);
  }
  // Tab selects nothing in the field and inserts nothing.
  EXPECT_EQ(EditText(), "[Тут будет Ваш пароль]");
  const auto [start, end] = EditSelection();
  EXPECT_EQ(start, end);
}

TEST_F(WindowTest, EnterGeneratesOnlyOnTheButton) {
  struct Row {
    const char* name;
    TWinControl* control;
    bool generates;
  };
  const Row rows[] = {{"Edit1", Form1->Edit1, false},
                      {"CheckBox1", Form1->CheckBox1, false},
                      {"RadioGroup1", Form1->RadioGroup1, false},
                      {"Button1", Form1->Button1, true}};
  for (const Row& row : rows) {
    const std::string before = EditText();
    const bool checked = Form1->CheckBox1->Checked();
    row.control->SetFocus();
    Settle();
    Key(VK_RETURN);
    if (row.generates) EXPECT_TRUE(IsPassword(EditText(), 6, 8)) << row.name;
    else EXPECT_EQ(EditText(), before) << row.name;
    EXPECT_EQ(Form1->CheckBox1->Checked(), checked) << row.name;
  }
}

TEST_F(WindowTest, EscapeNeitherClosesNorChangesAnything) {
  TWinControl* const stops[] = {Form1->Edit1, Form1->Button1, Form1->CheckBox1, Form1->RadioGroup1};
  for (TWinControl* stop : stops) {
    stop->SetFocus();
    Settle();
    const HWND focus = GetFocus();
    Key(VK_ESCAPE);
    EXPECT_EQ(EditText(), "[Тут будет Ваш пароль]") << stop->Name();
    EXPECT_TRUE(IsWindowVisible(Native(*Form1))) << stop->Name();
    EXPECT_FALSE(Application->Terminated()) << stop->Name();
    EXPECT_EQ(GetFocus(), focus) << stop->Name();
  }
}

TEST_F(WindowTest, ArrowsChooseAndWrapInsideTheGroup) {
  Form1->RadioGroup1->SetFocus();
  Settle();
  ASSERT_EQ(GetFocus(), Item(0));
  const std::string before = EditText();
  struct Row {
    UINT key;
    int from;
    int to;
  };
  const Row rows[] = {{VK_DOWN, 0, 1}, {VK_DOWN, 1, 2}, {VK_DOWN, 2, 0},  // Down on the last: the first
                      {VK_UP, 0, 2},   {VK_UP, 2, 1},   {VK_RIGHT, 1, 2}, {VK_LEFT, 2, 1}};
  for (const Row& row : rows) {
    ASSERT_EQ(Form1->RadioGroup1->ItemIndex(), row.from);
    Key(row.key);
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), row.to) << row.key << " from " << row.from;
    EXPECT_EQ(GetFocus(), Item(row.to));
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(SendMessageW(Item(i), BM_GETCHECK, 0, 0), i == row.to ? BST_CHECKED : BST_UNCHECKED);
  }
  EXPECT_EQ(EditText(), before);  // choosing generates nothing
}

TEST_F(WindowTest, EachItemGivesPasswordsOfItsLengthRange) {
  struct Row {
    int item;
    int shortest;
    int longest;
  };
  const Row rows[] = {{0, 6, 8}, {1, 8, 15}, {2, 16, 24}};
  for (const Row& row : rows) {
    ChooseItem(row.item);
    ASSERT_EQ(Form1->RadioGroup1->ItemIndex(), row.item);
    std::set<std::size_t> lengths;
    for (int click = 0; click < 40; ++click) {
      ClickButton();
      EXPECT_TRUE(IsPassword(EditText(), row.shortest, row.longest)) << "item " << row.item;
      lengths.insert(EditText().size());
    }
    EXPECT_GT(lengths.size(), 1u) << "item " << row.item;  // the length is drawn, not fixed
  }
}

TEST_F(WindowTest, SpaceOnTheFocusedButtonGenerates) {
  Form1->Button1->SetFocus();
  Settle();
  Key(VK_SPACE);
  EXPECT_TRUE(IsPassword(EditText(), 6, 8));
}
