// How the main window on the real Win32 widget set minimises and comes back, and what it shows
// of its label and of the field's selection.
#include <string>
#include <vector>

#include "tests/win32/win32_fixture.h"
#include "tests/win32/win_helpers.h"

namespace {

using WindowStateTest = Win32WindowTest;

/// Pixels of `window`'s client area as the screen shows them, in `colour` (or, with `other`,
/// in any colour but it).
int PixelsOf(HWND window, COLORREF colour, bool other = false, int from_x = 0) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SettleMessages();
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  int count = 0;
  for (int y = 0; y < client.bottom; ++y)
    for (int x = from_x; x < client.right; ++x) count += (GetPixel(dc, x, y) == colour) != other ? 1 : 0;
  ReleaseDC(window, dc);
  return count;
}

struct Snapshot {
  RECT frame{};
  HWND focus = nullptr;
  std::string field;
  int item = -1;
  bool checked = false;
  int sel_start = 0, sel_length = 0;
  bool operator==(const Snapshot& o) const {
    return EqualRect(&frame, &o.frame) && focus == o.focus && field == o.field && item == o.item &&
           checked == o.checked && sel_start == o.sel_start && sel_length == o.sel_length;
  }
};

Snapshot Take(HWND main) {
  Snapshot s;
  GetWindowRect(main, &s.frame);
  s.focus = GetFocus();
  s.field = Form1->Edit1->Text();
  s.item = Form1->RadioGroup1->ItemIndex();
  s.checked = Form1->CheckBox1->Checked();
  s.sel_start = Form1->Edit1->SelStart();
  s.sel_length = Form1->Edit1->SelLength();
  return s;
}

TEST_F(WindowStateTest, MinimisingTheMainWindowMinimisesTheApplicationAndRestoringBringsItBack) {
  HWND main = Native(*Form1);
  HWND app = AppWindow();
  ASSERT_NE(app, nullptr);
  struct Focus {
    const char* name;
    TWindowedControl* (*control)();
  };
  const Focus stops[] = {{"Edit1", []() -> TWindowedControl* { return Form1->Edit1; }},
                         {"CheckBox1", []() -> TWindowedControl* { return Form1->CheckBox1; }},
                         {"RadioGroup1", []() -> TWindowedControl* { return Form1->RadioGroup1; }}};
  SendMessageW(Item(1), BM_CLICK, 0, 0);
  Form1->CheckBox1->SetChecked(true);
  SendMessageW(Native(*Form1->Button1), BM_CLICK, 0, 0);
  Settle();
  for (const Focus& stop : stops) {
    SCOPED_TRACE(stop.name);
    stop.control()->SetFocus();
    Settle();
    const Snapshot before = Take(main);
    ASSERT_NE(before.focus, nullptr);
    // The frame's minimise button and its system menu both send this.
    SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Settle();
    EXPECT_TRUE(IsIconic(app)) << "the application window carries the task-bar button";
    EXPECT_FALSE(IsWindowVisible(main));
    // The task bar restores the application.
    SendMessageW(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(wintest::WaitFor([&] { return IsWindowVisible(main) && GetFocus() == before.focus; }, 10));
    Settle();
    EXPECT_FALSE(IsIconic(app));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(Take(main) == before) << "the window comes back as it was";
  }
}

TEST_F(WindowStateTest, TheLabelStaysOneLineWhateverItsText) {
  HWND label = Native(*Form1->Label1);
  RECT client{};
  GetClientRect(label, &client);
  const COLORREF background = GetSysColor(COLOR_BTNFACE);
  struct Text {
    const char* name;
    std::string text;
  };
  // A short word and then one too long for the label: wrapped, it would drop whole onto a
  // second line below the label's height, leaving the right half of the first line empty.
  const Text texts[] = {{"a space before a long word", "a " + std::string(80, 'W')},
                        {"an address, a space, a long word", "kvirlind.example/ " + std::string(60, 'M')}};
  for (const Text& row : texts) {
    SCOPED_TRACE(row.name);
    Form1->Label1->SetCaption(row.text);
    EXPECT_GT(PixelsOf(label, background, true, static_cast<int>(client.right) / 2), 20)
        << "the text runs on along the one line";
  }
}

TEST_F(WindowStateTest, TheGroupShowsTheWindowsBackgroundBetweenItsItems) {
  // A group box paints only its frame and caption; what lies between its items is the window's
  // background, painted again each time the window is. Red is put there first, over whatever
  // is there (a device context of the window that leaves no child out), then the window
  // repaints.
  HWND window = Native(*Form1);
  RECT inside{};
  GetWindowRect(Native(*Form1->RadioGroup1), &inside);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&inside), 2);
  InflateRect(&inside, -4, -4);
  const COLORREF red = RGB(255, 0, 0);
  const auto red_pixels = [&] {
    HDC dc = GetDCEx(window, nullptr, DCX_CACHE);
    int count = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) count += GetPixel(dc, x, y) == red ? 1 : 0;
    ReleaseDC(window, dc);
    return count;
  };
  HDC dc = GetDCEx(window, nullptr, DCX_CACHE);
  HBRUSH brush = CreateSolidBrush(red);
  FillRect(dc, &inside, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
  ASSERT_GT(red_pixels(), 1000) << "the red was put there";
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SettleMessages();
  EXPECT_EQ(red_pixels(), 0);
}

TEST_F(WindowStateTest, TheFieldShowsItsSelectionOnlyWhileItHasTheFocus) {
  HWND field = Native(*Form1->Edit1);
  Form1->CheckBox1->SetChecked(true);
  SendMessageW(Native(*Form1->Button1), BM_CLICK, 0, 0);  // the copy step selects it all
  Settle();
  ASSERT_GT(Form1->Edit1->SelLength(), 0);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  struct Step {
    const char* name;
    TWindowedControl* (*control)();
    bool shows;
  };
  const Step steps[] = {{"focus on the button", []() -> TWindowedControl* { return Form1->Button1; }, false},
                        {"focus in the field", []() -> TWindowedControl* { return Form1->Edit1; }, true},
                        {"focus on the box", []() -> TWindowedControl* { return Form1->CheckBox1; }, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.control()->SetFocus();
    Settle();
    EXPECT_GT(Form1->Edit1->SelLength(), 0) << "the selection itself stays";
    const int painted = PixelsOf(field, highlight);
    if (step.shows) EXPECT_GT(painted, 20);
    else EXPECT_EQ(painted, 0);
  }
}

}  // namespace
