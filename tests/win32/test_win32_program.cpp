// The real program files under Wine, driven from this second process as a user's actions would
// arrive: the windows they show, their captions, the error box, closing and exit codes.
#include <gtest/gtest.h>

#include <string>

#include "tests/test_files.h"
#include "tests/win32/win_helpers.h"

using wintest::WindowText;

namespace {

// Starts the built program as a child process and plays its user: finds its windows by process id,
// class and caption, posts messages to them, then checks captions, the error box, the clipboard
// and the exit code. Since the program runs on its own time, the tests poll for an effect before
// they check it. A click that may open a modal box is posted, because a sent one would not return
// until the box was answered. RandomSourceFault also replaces bcrypt.dll and sets its mode, which
// has to happen before the program starts.
const std::string kMainCaption = "Квирлинд";

std::wstring Build(const std::string& unix_path) { return wintest::WindowsPath(unix_path); }

/// A copy of a program file under another name, in a folder of its own; removed afterwards.
class ProgramCopy {
 public:
  ProgramCopy(const std::wstring& original, const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test processes that run side by side out of each other's folder.
    // GetTempPathW's result ends in a backslash, so process 1234 gets <temp>\kvirlind-test-1234
    // and, in it, for example other.exe.
    folder_ = std::wstring(temp) + L"kvirlind-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    path_ = folder_ + L"\\" + name;
    // FALSE lets the copy replace a file left in the folder. A constructor cannot use ASSERT, so
    // the result is kept for the test to check through copied().
    copied_ = CopyFileW(original.c_str(), path_.c_str(), FALSE) != FALSE;
  }
  ~ProgramCopy() {
    // The file goes first: RemoveDirectoryW removes only an empty folder.
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  bool copied() const { return copied_; }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring folder_;
  std::wstring path_;
  bool copied_ = false;
};

HWND WaitForMain(const wintest::Process& program) {
  HWND main = nullptr;
  // The condition assigns and tests at once, so `main` keeps what the last try found: nullptr
  // after a time-out, which the callers assert against.
  wintest::WaitFor([&] { return (main = wintest::FindTopLevel(program.Id(), L"KvirlindForm", &kMainCaption)); });
  return main;
}

HWND WaitForBox(const wintest::Process& program) {
  HWND box = nullptr;
  // #32770 is the system's window class for dialogs, message boxes included. No caption is given,
  // as it differs with the program's file name.
  wintest::WaitFor([&] { return (box = wintest::FindTopLevel(program.Id(), L"#32770", nullptr)); });
  return box;
}

int CountMainWindows(DWORD pid) {
  int count = 0;
  // Each comparison adds 0 or 1. The application window is visible too, but carries the file's
  // name ("kvirlind"), so it does not count.
  for (HWND hwnd : wintest::VisibleTopLevelWindows(pid)) count += WindowText(hwnd) == kMainCaption;
  return count;
}

/// What the error box shows and offers.
struct BoxView {
  std::string caption;
  std::string text;
  bool has_icon = false;
  bool has_ok = false;
  bool has_cancel = false;
  // Stays 0 when the box reports no default button.
  int default_id = 0;
};

BoxView Look(HWND box) {
  // The control with id 0xFFFF holds the message text. The members not listed here keep their
  // defaults until they are found below.
  BoxView view{WindowText(box), WindowText(GetDlgItem(box, 0xFFFF))};
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto style = GetWindowLongPtrW(child, GWL_STYLE);
    // The low style bits hold a number, not separate flags, so they are masked and compared as a
    // whole.
    if (wintest::ClassName(child) == L"Static" && (style & SS_TYPEMASK) == SS_ICON) view.has_icon = true;
  }
  view.has_ok = GetDlgItem(box, IDOK) != nullptr;
  view.has_cancel = GetDlgItem(box, IDCANCEL) != nullptr;
  const LRESULT def = SendMessageW(box, DM_GETDEFID, 0, 0);
  // DM_GETDEFID answers in two halves: the low word is a button id only when the high word is
  // DC_HASDEFID.
  if (HIWORD(def) == DC_HASDEFID) view.default_id = LOWORD(def);
  return view;
}

// Does what a press of the button does: WM_COMMAND with the id in the low word and 0 (BN_CLICKED)
// in the high word. Posted, so the caller must still wait for the box to go.
void Answer(HWND box, int id) { PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(id), 0); }

}  // namespace

TEST(Program, OneMainWindowOwnedByTheApplicationWindowNamedAfterTheFile) {
  struct Row {
    const wchar_t* file;
    std::string caption;
  };
  // The expected caption is the file name without ".exe"; the last row takes a name outside ASCII
  // through the same path.
  const Row rows[] = {{L"kvirlind.exe", "kvirlind"}, {L"other.exe", "other"}, {L"Пароли.exe", "Пароли"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.caption);
    // Declared before the process, so it is destroyed after it: Windows does not delete the file
    // of a running program.
    ProgramCopy copy(Build(TestPath("KVIRLIND_PROGRAM")), row.file);
    ASSERT_TRUE(copy.copied());
    wintest::Process program(copy.path(), {});
    HWND main = WaitForMain(program);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(CountMainWindows(program.Id()), 1);
    HWND app = GetWindow(main, GW_OWNER);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(WindowText(app), row.caption);
    EXPECT_TRUE(IsWindowVisible(app));
    // Besides these two, the process shows no window of its own.
    for (HWND hwnd : wintest::VisibleTopLevelWindows(program.Id()))
      if (hwnd != main && hwnd != app) {
        // Windows of class IME belong to the system's input method support, so they are allowed.
        EXPECT_EQ(wintest::ClassName(hwnd), L"IME") << WindowText(hwnd);
      }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.Wait(), 0u);
  }
}

TEST(Program, ClosingByAnyMeansEndsWithExitCodeZero) {
  struct Row {
    const char* how;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    bool to_focus;
  };
  // The Alt+F4 lparam is built as the keyboard would: repeat count 1 in the low word, scan code
  // 0x3E from bit 16, and bit 29 for Alt held down, together 0x203E0001.
  const Row rows[] = {
      {"title-bar button", WM_CLOSE, 0, 0, false},
      {"system menu", WM_SYSCOMMAND, SC_CLOSE, 0, false},
      {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 1 | (LPARAM{0x3E} << 16) | (LPARAM{1} << 29), true},
      {"task-bar button", WM_CLOSE, 0, 0, false},  // sent to the application window
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    wintest::Process program(Build(TestPath("KVIRLIND_PROGRAM")), {});
    HWND main = WaitForMain(program);
    ASSERT_NE(main, nullptr);
    HWND target = main;
    if (row.to_focus) {
      // Key messages go to the window with the focus. GetFocus sees only the calling thread's
      // windows, so the program's thread is asked instead; the call fails unless cbSize is set
      // first.
      GUITHREADINFO info{};
      info.cbSize = sizeof info;
      ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info));
      ASSERT_NE(info.hwndFocus, nullptr);
      target = info.hwndFocus;
    } else if (std::string(row.how) == "task-bar button") {
      // This row has the same message as the title-bar one; what differs is the target, the owner
      // of the main window.
      target = GetWindow(main, GW_OWNER);
    }
    PostMessageW(target, row.message, row.wparam, row.lparam);
    EXPECT_EQ(program.Wait(), 0u);
  }
}

// On Windows 95, 98 and Me the program puts its text on the clipboard as CF_TEXT in the ANSI code
// page: the system says which it is, here through Wine's version setting for the program's file
// name, and the clipboard is read back by this process.
TEST(Program, OnWindowsNinetyFiveTheClipboardGetsAnsiText) {
  // The name must match the registry key below. A name of its own keeps the version setting away
  // from the tests that run the program as kvirlind.exe.
  ProgramCopy copy(Build(TestPath("KVIRLIND_PROGRAM")), L"kvirlind95.exe");
  ASSERT_TRUE(copy.copied());
  // The destructor removes the key even when a failed ASSERT leaves the test early.
  struct VersionSetting {
    const wchar_t* key = L"Software\\Wine\\AppDefaults\\kvirlind95.exe";
    ~VersionSetting() { RegDeleteTreeW(HKEY_CURRENT_USER, key); }
  } setting;
  // Set before the program starts. The size is in bytes and counts the closing zero: 6 characters
  // of 2 bytes, 12.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, setting.key, L"Version", REG_SZ, L"win95", sizeof L"win95"),
            ERROR_SUCCESS);
  wintest::Process program(copy.path(), {});
  HWND main = WaitForMain(program);
  ASSERT_NE(main, nullptr);
  HWND button = wintest::FindChild(main, L"Button", BS_TYPEMASK, BS_PUSHBUTTON);
  HWND check = wintest::FindChild(main, L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX);
  HWND edit = wintest::FindChild(main, L"Edit", 0, 0);
  ASSERT_TRUE(button != nullptr && check != nullptr && edit != nullptr);
  // Sent, not posted: the box is ticked by the time this returns, before the button is clicked.
  SendMessageW(check, BM_CLICK, 0, 0);
  ASSERT_TRUE(wintest::PutClipboardText(L"earlier content"));
  // Read before the click, as a change from this text is the sign that a password was made.
  const std::string placeholder = WindowText(edit);
  PostMessageW(button, BM_CLICK, 0, 0);
  std::string password;
  ASSERT_TRUE(wintest::WaitFor([&] { return (password = WindowText(edit)) != placeholder; }));
  ASSERT_TRUE(password.size() >= 6 && password.size() <= 8) << password;

  UINT first = 0;
  std::string text;
  SIZE_T size = 0;
  // The new text in the field does not prove that the copy is done, and the program may still hold
  // the clipboard. Either case makes this try fail and the next one start afresh.
  ASSERT_TRUE(wintest::WaitFor([&] {
    if (!OpenClipboard(nullptr)) return false;
    // Formats are listed in the order they were put there, and those the system derives come after
    // them, so the first shows which one the program supplied.
    first = EnumClipboardFormats(0);
    text.clear();
    if (HANDLE data = GetClipboardData(CF_TEXT); data != nullptr) {
      size = GlobalSize(data);
      if (const auto* bytes = static_cast<const char*>(GlobalLock(data)); bytes != nullptr) {
        // Takes the whole block, zero byte included, so that the exact length can be checked
        // below: 7 bytes for a password of 6 characters.
        text.assign(bytes, size);
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    // A test for "starts with": rfind from position 0 can match nowhere else.
    return text.rfind(password, 0) == 0;
  })) << text;
  EXPECT_EQ(first, static_cast<UINT>(CF_TEXT)) << "the text is what the program put first";
  EXPECT_EQ(text, password + '\0');  // the converted length with its zero byte
  // Registering the same name gives the same format id in each process, so these ids match the
  // program's.
  for (const wchar_t* flag :
       {L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"})
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(flag))) << wintest::Utf8(flag);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.Wait(), 0u);
}

// The program on a system whose bcrypt.dll has no BCryptGenRandom: tests/win32/with_bcrypt_fault.sh
// runs these in a prefix of its own, whose system folder's bcrypt.dll, taken by kvirlind.exe, is a
// test DLL (tests/win32/bcrypt_fault.cpp). What only the program file shows: the program loads the
// function once, at its first draw, so that a library without it is met by a fresh process, and
// Cancel ends the process with exit code 0. A source that fails or repeats itself under the window
// is tested for both widget sets in tests/window/random_source_errors.cpp.
class RandomSourceFault : public ::testing::Test {
 protected:
  void SetUp() override {
    // With no buffer the call returns the size needed, and 0 when the variable is not set.
    // Skipping in SetUp keeps the test's body, and so Install, from running.
    if (GetEnvironmentVariableW(L"KVIRLIND_BCRYPT_FAULT_PREFIX", nullptr, 0) == 0)
      GTEST_SKIP() << "changes the system folder: only in a prefix of its own (with_bcrypt_fault.sh)";
  }

  /// Puts the DLL that `variable` names in the system folder as bcrypt.dll, for the programs
  /// started from now on.
  static void Install(const char* variable) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    ASSERT_GT(length, 0u);
    const std::wstring target = std::wstring(folder, length) + L"\\bcrypt.dll";
    ASSERT_TRUE(CopyFileW(Build(TestPath(variable)).c_str(), target.c_str(), FALSE)) << wintest::Utf8(target);
  }
};

TEST_F(RandomSourceFault, ALibraryWithoutTheFunctionGivesTheBoxAtEveryClickOkKeepsTheWindowCancelEnds) {
  Install("KVIRLIND_BCRYPT_WITHOUT_GENRANDOM_DLL");
  wintest::Process program(Build(TestPath("KVIRLIND_PROGRAM")), {});
  HWND main = WaitForMain(program);
  ASSERT_NE(main, nullptr);
  HWND button = wintest::FindChild(main, L"Button", BS_TYPEMASK, BS_PUSHBUTTON);
  HWND edit = wintest::FindChild(main, L"Edit", 0, 0);
  ASSERT_NE(button, nullptr);
  const std::string placeholder = WindowText(edit);

  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click);
    PostMessageW(button, BM_CLICK, 0, 0);
    HWND box = WaitForBox(program);
    ASSERT_NE(box, nullptr);
    const BoxView view = Look(box);
    EXPECT_EQ(view.caption, "kvirlind");
    EXPECT_EQ(view.text,
              "The secure random source is missing: bcrypt.dll has no BCryptGenRandom.\r\r"
              "Press OK to ignore and risk data corruption.\r"
              "Press Cancel to kill the program.");
    EXPECT_TRUE(view.has_icon);
    EXPECT_TRUE(view.has_ok);
    EXPECT_TRUE(view.has_cancel);
    EXPECT_EQ(view.default_id, IDOK);
    EXPECT_EQ(GetWindow(box, GW_OWNER), main);
    EXPECT_FALSE(IsWindowEnabled(main));  // modal
    Answer(box, IDOK);
    ASSERT_TRUE(wintest::WaitFor([&] { return !IsWindow(box) && IsWindowEnabled(main); }));
    EXPECT_EQ(program.Wait(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WindowText(edit), placeholder);
  }

  PostMessageW(button, BM_CLICK, 0, 0);
  HWND box = WaitForBox(program);
  ASSERT_NE(box, nullptr);
  Answer(box, IDCANCEL);
  EXPECT_EQ(program.Wait(), 0u);
}

TEST(Program, CorruptDefinitionShowsTheBoxAndNeverTheWindow) {
  struct Row {
    int answer;
    DWORD exit_code;
  };
  // The answer decides the exit code here: OK gives 217 and Cancel 0.
  const Row rows[] = {{IDOK, 217}, {IDCANCEL, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    wintest::Process program(Build(TestPath("KVIRLIND_BROKEN_PROGRAM")), {});
    HWND box = WaitForBox(program);
    ASSERT_NE(box, nullptr);
    const BoxView view = Look(box);
    EXPECT_EQ(view.caption, "kvirlind_broken_definition");
    // Only the end is compared, from the full stop that closes the error's own message; the
    // wording before it is left open.
    EXPECT_NE(view.text.find(".\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program."),
              std::string::npos)
        << view.text;
    EXPECT_TRUE(view.has_icon);
    EXPECT_EQ(view.default_id, IDOK);
    EXPECT_EQ(CountMainWindows(program.Id()), 0);
    // Finds hidden windows too, which the count of visible ones misses. It searches all processes,
    // so no other copy of the program may be running.
    EXPECT_EQ(FindWindowW(L"KvirlindForm", nullptr), nullptr);
    Answer(box, row.answer);
    EXPECT_EQ(program.Wait(), row.exit_code);
  }
}
