// A fresh main window on the real Win32 widget set for each test.
#include "tests/win32/win32_fixture.h"

#include <algorithm>
#include <string_view>

#include "gen/random.h"
#include "toolkit/win32/win32_application.h"
#include "tests/win32/win_helpers.h"

void Win32WindowTest::SetUpTestSuite() {
  if (!Application->Initialized()) Application->Initialize();
}

void Win32WindowTest::SetUp() {
  Application->CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  ASSERT_EQ(Application->MainForm(), Form1);
  Form1->Show();
  HWND window = Native(*Form1);
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  ASSERT_TRUE(wintest::WaitFor([&] { return GetActiveWindow() == window && GetFocus() != nullptr; }, 10));
  Settle();
}

void Win32WindowTest::TearDown() {
  SetRandomWordSourceForTesting({});
  Win32SetPlatformIdForTesting(VER_PLATFORM_WIN32_NT);
  delete Form1;
  Form1 = nullptr;
  Settle();
}

HWND Win32WindowTest::Native(const TControl& control) { return static_cast<HWND>(Win32Window(control)); }
HWND Win32WindowTest::Item(int index) { return static_cast<HWND>(Win32RadioItem(*Form1->RadioGroup1, index)); }
HWND Win32WindowTest::AppWindow() { return static_cast<HWND>(Win32ApplicationWindow()); }

void Win32WindowTest::Settle() {
  // Quiet for 50 ms in a row: every message the last step caused has been handled.
  for (int quiet = 0; quiet < 5;) {
    MSG message;
    bool any = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = any || message.message != WM_TIMER;  // a watcher's timer ticks for ever
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    quiet = any ? 0 : quiet + 1;
    if (!any) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void Win32WindowTest::Key(UINT vk, bool shift) {
  // The thread's key state is what GetKeyState reports while the posted keys are handled.
  BYTE saved[256];
  GetKeyboardState(saved);
  BYTE state[256];
  std::copy(std::begin(saved), std::end(saved), std::begin(state));
  if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
  SetKeyboardState(state);
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
  HWND target = GetFocus();
  ASSERT_NE(target, nullptr);
  PostMessageW(target, WM_KEYDOWN, vk, 1 | scan);
  Settle();
  target = GetFocus();
  ASSERT_NE(target, nullptr);
  PostMessageW(target, WM_KEYUP, vk, 1 | scan | (LPARAM{1} << 30) | (LPARAM{1} << 31));
  Settle();
  SetKeyboardState(saved);
}

void Win32WindowTest::ClickButton() {
  SendMessageW(Native(*Form1->Button1), BM_CLICK, 0, 0);
  Settle();
}

void Win32WindowTest::ChooseItem(int index) {
  SendMessageW(Item(index), BM_CLICK, 0, 0);
  Settle();
}

void Win32WindowTest::TickCopyBox() {
  if (!Form1->CheckBox1->Checked()) SendMessageW(Native(*Form1->CheckBox1), BM_CLICK, 0, 0);
  Settle();
}

std::pair<DWORD, DWORD> Win32WindowTest::EditSelection() const {
  DWORD start = 0, end = 0;
  SendMessageW(Native(*Form1->Edit1), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

BoxWatcher* BoxWatcher::current_ = nullptr;

BoxWatcher::BoxWatcher(int answer) : answer_(answer) {
  current_ = this;
  // A thread timer: the error box's own modal loop dispatches it while the box is open.
  timer_ = SetTimer(nullptr, 0, 20, &BoxWatcher::Tick);
}

BoxWatcher::~BoxWatcher() {
  KillTimer(nullptr, timer_);
  current_ = nullptr;
}

void CALLBACK BoxWatcher::Tick(HWND, UINT, UINT_PTR, DWORD) {
  BoxWatcher* self = current_;
  if (self == nullptr) return;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* watcher = reinterpret_cast<BoxWatcher*>(data);
        if (!IsWindowVisible(hwnd) || wintest::ClassName(hwnd) != L"#32770") return TRUE;
        auto& answered = watcher->answered_;
        if (std::find(answered.begin(), answered.end(), hwnd) != answered.end()) return TRUE;
        answered.push_back(hwnd);
        watcher->boxes.push_back({wintest::WindowText(hwnd), wintest::WindowText(GetDlgItem(hwnd, 0xFFFF))});
        PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(watcher->answer_), 0);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(self));
}
