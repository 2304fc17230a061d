// What the window tells assistive technology on the real Win32 widget set, read by a second
// process through MSAA as a screen reader reads it: the field is named "Пароль", a name not shown
// on screen; every other control is named by its caption.
#include <oleacc.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_files.h"
#include "tests/win32/win32_fixture.h"
#include "tests/win32/win_helpers.h"

namespace {

using AccessibleTest = Win32WindowTest;

// Adds a visible window that takes room on screen to the list in `shown`. A named CALLBACK
// function: Win32 calls it with its own convention (stdcall on i686).
BOOL CALLBACK AddIfTakesRoom(HWND child, LPARAM shown) {
  RECT rect{};
  if (IsWindowVisible(child) && GetWindowRect(child, &rect) && !IsRectEmpty(&rect))
    reinterpret_cast<std::vector<HWND>*>(shown)->push_back(child);
  return TRUE;
}

struct Named {
  const char* control;
  HWND (*window)();
  const char* name;
  long role;  // 0: not checked (Wine's MSAA reports buttons' client areas as ROLE_SYSTEM_CLIENT)
};

TEST_F(AccessibleTest, ASecondProcessReadsEveryControlsNameAndRole) {
  const Named table[] = {
      {"Edit1", [] { return Native(*Form1->Edit1); }, "Пароль", ROLE_SYSTEM_TEXT},
      {"Button1", [] { return Native(*Form1->Button1); }, "Абракадабра, создайся пароль!", 0},
      {"CheckBox1", [] { return Native(*Form1->CheckBox1); }, "Скопировать в буфер обмена", 0},
      {"item 0", [] { return Item(0); }, "от 6 до 8 символов", 0},
      {"item 2", [] { return Item(2); }, "от 16 до 24 символов", 0},
  };
  std::vector<std::wstring> arguments;
  for (const Named& row : table) arguments.push_back(std::to_wstring(reinterpret_cast<INT_PTR>(row.window())));
  wintest::Process probe(wintest::WindowsPath(TestPath("KVIRLIND_ACCESSIBLE_PROBE")), arguments);
  // The probe's questions arrive here as messages: keep handling them until it is done.
  ASSERT_TRUE(wintest::WaitFor([&] { return WaitForSingleObject(probe.Handle(), 0) == WAIT_OBJECT_0; }, 60));
  ASSERT_EQ(probe.Wait(), 0u);
  std::istringstream lines(probe.ReadAll());
  for (const Named& row : table) {
    SCOPED_TRACE(row.control);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    EXPECT_EQ(line.substr(0, tab), row.name);
    if (row.role != 0) {
      EXPECT_EQ(std::stol(line.substr(tab + 1)), row.role);
    }
  }
}

TEST_F(AccessibleTest, TheFieldsNameShowsNowhere) {
  // The window that carries the name takes no room and no focus; no control's text is it.
  HWND field = Native(*Form1->Edit1);
  HWND named = GetWindow(field, GW_HWNDPREV);
  ASSERT_NE(named, nullptr);
  RECT area{};
  GetWindowRect(named, &area);
  EXPECT_TRUE(IsRectEmpty(&area));
  EXPECT_EQ(GetWindowLongW(named, GWL_STYLE) & WS_TABSTOP, 0);
  // Every window that takes room on screen, the window itself too: the name is in no text, not
  // even within a longer one ("Пароль:"). Case matters: the button's caption holds the word in
  // lower case.
  std::vector<HWND> shown{Native(*Form1)};
  EnumChildWindows(Native(*Form1), AddIfTakesRoom, reinterpret_cast<LPARAM>(&shown));
  const TControl* controls[] = {Form1->Label1, Form1->Button1, Form1->CheckBox1, Form1->RadioGroup1};
  for (const TControl* control : controls)
    EXPECT_NE(std::find(shown.begin(), shown.end(), Native(*control)), shown.end()) << control->Name() << " is shown";
  for (HWND window : shown) {
    const std::string text = wintest::WindowText(window);
    EXPECT_EQ(text.find("Пароль"), std::string::npos) << wintest::Utf8(wintest::ClassName(window)) << ": " << text;
  }
}

}  // namespace
