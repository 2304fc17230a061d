// A fresh main window on the real Win32 widget set for each test, and its driver.
#include "tests/win32/win32_fixture.h"

#include <imm.h>

#include <algorithm>
#include <string_view>

#include "tests/test_files.h"
#include "tests/window/window_driver.h"
#include "tests/win32/win_helpers.h"
#include "toolkit/edit.h"
#include "tests/win32/native_access.h"

void Win32WindowTest::SetUpTestSuite() {
  if (!Application->Initialized()) Application->Initialize();
}

void Win32WindowTest::SetUp() { OpenMainWindow(); }

void Win32WindowTest::TearDown() { CloseMainWindow(); }

void OpenMainWindow() {
  if (!Application->Initialized()) Application->Initialize();
  Application->CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  ASSERT_EQ(Application->MainForm(), Form1);
  Form1->Show();
  HWND window = static_cast<HWND>(Win32Window(Form1->Native()));
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  ASSERT_TRUE(wintest::WaitFor([&] { return GetActiveWindow() == window && GetFocus() != nullptr; }, 10));
  SettleMessages();
}

void CloseMainWindow() {
  delete Form1;
  Form1 = nullptr;
  SettleMessages();
}

HWND Win32WindowTest::Native(const TControl& control) { return static_cast<HWND>(Win32Window(control.Native())); }
HWND Win32WindowTest::Item(int index) {
  return static_cast<HWND>(Win32RadioItem(Form1->RadioGroup1->NativeGroup(), index));
}
HWND Win32WindowTest::AppWindow() { return static_cast<HWND>(Win32ApplicationWindow()); }

void SettleMessages() {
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
  EnumThreadWindows(GetCurrentThreadId(), &BoxWatcher::AnswerIfNewBox, reinterpret_cast<LPARAM>(self));
}

BOOL CALLBACK BoxWatcher::AnswerIfNewBox(HWND hwnd, LPARAM data) {
  auto* watcher = reinterpret_cast<BoxWatcher*>(data);
  if (!IsWindowVisible(hwnd) || wintest::ClassName(hwnd) != L"#32770") return TRUE;
  auto& answered = watcher->answered_;
  if (std::find(answered.begin(), answered.end(), hwnd) != answered.end()) return TRUE;
  answered.push_back(hwnd);
  watcher->boxes.push_back({wintest::WindowText(hwnd), wintest::WindowText(GetDlgItem(hwnd, 0xFFFF))});
  PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(watcher->answer_), 0);
  return FALSE;
}

namespace window {
namespace {

UINT VirtualKey(Key key) {
  switch (key) {
    case Key::Tab:
      return VK_TAB;
    case Key::Enter:
      return VK_RETURN;
    case Key::Escape:
      return VK_ESCAPE;
    case Key::Space:
      return VK_SPACE;
    case Key::Left:
      return VK_LEFT;
    case Key::Right:
      return VK_RIGHT;
    case Key::Up:
      return VK_UP;
    case Key::Down:
      return VK_DOWN;
    case Key::Backspace:
      return VK_BACK;
    case Key::Home:
      return VK_HOME;
    case Key::End:
      return VK_END;
  }
  return 0;
}

/// The main window on Win32. Keys are posted to the focused control as the keyboard delivers
/// them, with the modifiers in the thread's key state while they are handled; clicks are the
/// buttons' own BM_CLICK. The clipboard is the system's: this test process writes it as any other
/// program, and a second process (wintool) reads it.
class Win32WindowDriver : public WindowDriver {
 public:
  ~Win32WindowDriver() override {
    if (opened_) CloseMainWindow();
  }

  void Open() override {
    opened_ = true;
    OpenMainWindow();
  }

  void Focus(Stop stop) override {
    HWND control = Control(stop);
    ASSERT_NE(control, nullptr) << StopName(stop);
    SetFocus(control);
    SettleMessages();
  }

  Stop Focused() override {
    HWND focus = GetFocus();
    for (Stop stop : {Stop::Field, Stop::Button, Stop::Box, Stop::Item0, Stop::Item1, Stop::Item2})
      if (focus != nullptr && focus == Control(stop)) return stop;
    return Stop::Elsewhere;
  }

  void Press(Key key, Modifiers modifiers) override { Send(key, modifiers, true); }
  void Release(Key key, Modifiers modifiers) override { Send(key, modifiers, false); }

  void ClickButton() override { Click(Control(Stop::Button)); }
  void ClickBox() override { Click(Control(Stop::Box)); }
  void ChooseItem(int index) override { Click(Control(ItemStop(index))); }

  void Type(const std::string& text) override {
    HWND field = Control(Stop::Field);
    SetFocus(field);
    for (wchar_t c : wintest::Wide(text)) PostMessageW(field, WM_CHAR, c, 1);
    SettleMessages();
  }

  void SwitchAwayAndBack() override {
    HWND main = static_cast<HWND>(Win32Window(Form1->Native()));
    HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 120, 80,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    const bool away = wintest::WaitFor([&] { return GetActiveWindow() == other; }, 10);
    SettleMessages();
    SetForegroundWindow(main);
    const bool back = wintest::WaitFor([&] { return GetActiveWindow() == main; }, 10);
    SettleMessages();
    DestroyWindow(other);
    SettleMessages();
    ASSERT_TRUE(away) << "the other window took no activation";
    ASSERT_TRUE(back) << "the main window took no activation";
  }

  std::vector<ErrorBoxShown> ErrorBoxesWhile(const std::function<void()>& action) override {
    BoxWatcher watcher(IDOK);
    action();
    SettleMessages();
    HWND main = static_cast<HWND>(Win32Window(Form1->Native()));
    SetForegroundWindow(main);
    EXPECT_TRUE(wintest::WaitFor([&] { return GetActiveWindow() == main; }, 10))
        << "the main window took no activation";
    SettleMessages();
    std::vector<ErrorBoxShown> shown;
    for (const auto& box : watcher.boxes) {
      // The box's static shows a line break as CR LF, or as a lone CR.
      std::string text;
      for (std::size_t i = 0; i < box.text.size(); ++i) {
        if (box.text[i] != '\r') text += box.text[i];
        else if (i + 1 >= box.text.size() || box.text[i + 1] != '\n') text += '\n';
      }
      shown.push_back({box.caption, text});
    }
    return shown;
  }

  std::string FieldText() override { return wintest::WindowText(Control(Stop::Field)); }
  std::string FieldSelection() override {
    // EM_GETSEL counts UTF-16 units of the window text.
    HWND field = Control(Stop::Field);
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
    if (start > end || end > text.size()) return "(selection outside the text)";
    return wintest::Utf8(text.substr(start, end - start));
  }
  bool BoxTicked() override { return SendMessageW(Control(Stop::Box), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  int ChosenItem() override {
    for (int i = 0; i < 3; ++i)
      if (SendMessageW(Control(ItemStop(i)), BM_GETCHECK, 0, 0) == BST_CHECKED) return i;
    return -1;
  }

  bool WindowShown() override { return IsWindowVisible(static_cast<HWND>(Win32Window(Form1->Native()))) != FALSE; }

  bool InputMethodReachesField() override {
    HWND field = Control(Stop::Field);
    HIMC context = ImmGetContext(field);
    if (context != nullptr) ImmReleaseContext(field, context);
    return context != nullptr;
  }

  std::string ShownText(const TEdit& field) override {
    HWND hwnd = static_cast<HWND>(Win32Window(field.Native()));
    EXPECT_NE(hwnd, nullptr) << "the field has no native control";
    if (hwnd == nullptr) return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    // A masking edit control draws its password character once for each UTF-16 unit of its text.
    const auto mask = static_cast<wchar_t>(SendMessageW(hwnd, EM_GETPASSWORDCHAR, 0, 0));
    if (mask != 0) text.assign(text.size(), mask);
    return wintest::Utf8(text);
  }

  void PutOnClipboard(const std::string& text) override {
    ASSERT_TRUE(wintest::WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 10));
    EmptyClipboard();
    const std::wstring wide = wintest::Wide(text);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    auto* p = static_cast<wchar_t*>(GlobalLock(block));
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, p);
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
  }

  std::optional<std::string> PastedElsewhere() override {
    wintest::Process reader(wintest::WindowsPath(TestPath("KVIRLIND_WINTOOL")), {L"print"});
    const std::string read = reader.ReadAll();
    const DWORD code = reader.Wait();
    if (code == 1) return std::nullopt;  // no text on the clipboard
    EXPECT_EQ(code, 0u) << "the reading process failed";
    return read;
  }

 private:
  static HWND Control(Stop stop) {
    switch (stop) {
      case Stop::Field:
        return static_cast<HWND>(Win32Window(Form1->Edit1->Native()));
      case Stop::Button:
        return static_cast<HWND>(Win32Window(Form1->Button1->Native()));
      case Stop::Box:
        return static_cast<HWND>(Win32Window(Form1->CheckBox1->Native()));
      case Stop::Item0:
      case Stop::Item1:
      case Stop::Item2:
        return static_cast<HWND>(
            Win32RadioItem(Form1->RadioGroup1->NativeGroup(), static_cast<int>(stop) - static_cast<int>(Stop::Item0)));
      case Stop::Elsewhere:
        break;
    }
    return nullptr;
  }

  static void Click(HWND control) {
    SendMessageW(control, BM_CLICK, 0, 0);
    SettleMessages();
  }

  static void Send(Key key, Modifiers modifiers, bool down) {
    // The thread's key state is what GetKeyState reports while the posted key is handled.
    BYTE saved[256];
    GetKeyboardState(saved);
    BYTE state[256];
    std::copy(std::begin(saved), std::end(saved), std::begin(state));
    if (modifiers.shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    if (modifiers.ctrl) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    SetKeyboardState(state);
    const UINT vk = VirtualKey(key);
    LPARAM lparam = 1 | static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    if (!down) lparam |= (LPARAM{1} << 30) | (LPARAM{1} << 31);  // was down, going up
    HWND target = GetFocus();
    EXPECT_NE(target, nullptr);
    if (target != nullptr) PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, vk, lparam);
    SettleMessages();
    SetKeyboardState(saved);
  }

  bool opened_ = false;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() { return std::make_unique<Win32WindowDriver>(); }

}  // namespace window
