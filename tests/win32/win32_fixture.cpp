// A fresh main window on the real Win32 widget set for each test, and its driver.
#include "tests/win32/win32_fixture.h"

#include <imm.h>
#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string_view>

#include "tests/test_files.h"
#include "tests/window/window_driver.h"
#include "tests/win32/password_memory.h"
#include "tests/win32/win_helpers.h"
#include "toolkit/edit.h"
#include "toolkit/win32/win32_application.h"
#include "tests/win32/native_access.h"

void ActivateMainWindow() {
  HWND window = static_cast<HWND>(Win32Window(Form1->Native()));
  ASSERT_NE(window, nullptr);
  SetForegroundWindow(window);
  ASSERT_TRUE(wintest::WaitFor([&] { return GetActiveWindow() == window && GetFocus() != nullptr; }, 10))
      << "the main window took no activation";
  SettleMessages();
}

void CloseMainWindow() {
  FreeMainWindow();
  SettleMessages();
}

HWND Win32WindowTest::Native(const TControl& control) { return static_cast<HWND>(Win32Window(control.Native())); }
HWND Win32WindowTest::Item(int index) {
  return static_cast<HWND>(Win32RadioItem(NativeGroupOf(*Form1->RadioGroup1), index));
}
HWND Win32WindowTest::AppWindow() { return static_cast<HWND>(Win32ApplicationWindow()); }

void SettleMessages() {
  // Quiet for 50 ms in a row: every message the last step caused has been handled.
  for (int quiet = 0; quiet < 5;) {
    MSG message;
    bool any = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      any = any || message.message != WM_TIMER;  // a watcher's timer ticks for ever
      win32::DispatchWaitingMessage(message);    // as the program's loop does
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

namespace {

// Where the process environment block names the GDI handle table (GdiSharedHandleTable): its
// fields before it are pointers and 32-bit values, so the offset depends on the pointer size.
constexpr std::size_t kGdiTableOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;

// The live entries of this process's GDI handle table, which the system maps into the process
// and names in its process environment block. Each of its 65,536 entries takes 24 bytes in
// 32-bit and 64-bit processes alike (the kernel's pointer comes first as 64 bits); byte 14 is
// the type of the object that holds the entry, zero when the entry is free. Wine keeps one such
// table per process.
DWORD GdiTableEntriesInUse() {
  PROCESS_BASIC_INFORMATION basic{};
  if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
    return 0;
  const auto* peb = reinterpret_cast<const unsigned char*>(basic.PebBaseAddress);
  const unsigned char* table = nullptr;
  std::memcpy(&table, peb + kGdiTableOffset, sizeof table);
  if (table == nullptr) return 0;
  DWORD used = 0;
  for (std::size_t i = 0; i < 0x10000; ++i) used += table[i * 24 + 14] != 0;
  return used;
}

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<DWORD*>(count);
  return TRUE;
}

// The windows of this process: its top-level windows, their descendants and its message-only
// windows.
DWORD WindowsOfThisProcess() {
  DWORD count = 0;
  const auto add_tree = [&count](HWND top) {
    DWORD pid = 0;
    GetWindowThreadProcessId(top, &pid);
    if (pid != GetCurrentProcessId()) return;
    ++count;
    EnumChildWindows(top, CountWindow, reinterpret_cast<LPARAM>(&count));
  };
  for (HWND top = GetTopWindow(nullptr); top != nullptr; top = GetWindow(top, GW_HWNDNEXT)) add_tree(top);
  for (HWND top = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); top != nullptr;
       top = FindWindowExW(HWND_MESSAGE, top, nullptr, nullptr))
    add_tree(top);
  return count;
}

}  // namespace

// Wine 8 does not count GUI objects (GetGuiResources answers 0 with ERROR_CALL_NOT_IMPLEMENTED),
// and keeps no table of USER objects a process can read.
GuiObjects CountGuiObjects() {
  SetLastError(ERROR_SUCCESS);
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (gdi == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return {GdiTableEntriesInUse(), WindowsOfThisProcess()};
  return {gdi, GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)};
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
  Box box;
  box.caption = wintest::WindowText(hwnd);
  box.text = wintest::WindowText(GetDlgItem(hwnd, 0xFFFF));
  const auto error_icon = reinterpret_cast<LRESULT>(LoadIconW(nullptr, IDI_ERROR));  // shared: not to be freed
  for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;  // the box makes every button and shows those it offers
    const std::wstring kind = wintest::ClassName(child);
    const auto style = GetWindowLongPtrW(child, GWL_STYLE);
    if (kind == L"Static" && (style & SS_TYPEMASK) == SS_ICON) {
      const bool error = SendMessageW(child, STM_GETICON, 0, 0) == error_icon;
      box.error_icon = box.error_icon || error;
      box.other_icon = box.other_icon || !error;
    }
    if (kind == L"Button") box.buttons.push_back(GetDlgCtrlID(child));
  }
  std::sort(box.buttons.begin(), box.buttons.end());
  const LRESULT def = SendMessageW(hwnd, DM_GETDEFID, 0, 0);
  if (HIWORD(def) == DC_HASDEFID) box.default_id = LOWORD(def);
  box.owner = GetWindow(hwnd, GW_OWNER);
  box.owner_enabled = box.owner != nullptr && IsWindowEnabled(box.owner);
  watcher->boxes.push_back(box);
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
    case Key::Insert:
      return VK_INSERT;
    case Key::Delete:
      return VK_DELETE;
    case Key::C:
      return 'C';
    case Key::V:
      return 'V';
    case Key::X:
      return 'X';
  }
  return 0;
}

/// While it lives, chooses the entry of command `command` in the popup menu this thread opens,
/// by its mnemonic, as the keyboard does; notes what it found.
class MenuChooser {
 public:
  explicit MenuChooser(UINT command) : command_(command) {
    current_ = this;
    // A thread timer: the menu's own loop dispatches it while the menu is open.
    timer_ = SetTimer(nullptr, 0, 20, &MenuChooser::Tick);
  }
  MenuChooser(const MenuChooser&) = delete;
  MenuChooser& operator=(const MenuChooser&) = delete;
  ~MenuChooser() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  /// What went wrong, if anything: no menu opened, no such entry, the entry greyed.
  std::string fault = "no context menu opened";

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ != nullptr && !current_->done_)
      EnumThreadWindows(GetCurrentThreadId(), &MenuChooser::ChooseIfMenu, reinterpret_cast<LPARAM>(current_));
  }
  static BOOL CALLBACK ChooseIfMenu(HWND hwnd, LPARAM data) {
    auto* self = reinterpret_cast<MenuChooser*>(data);
    if (!IsWindowVisible(hwnd) || wintest::ClassName(hwnd) != L"#32768") return TRUE;
    self->done_ = true;
    auto* menu = reinterpret_cast<HMENU>(SendMessageW(hwnd, MN_GETHMENU, 0, 0));
    const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
    self->fault = "the menu has no entry of command " + std::to_string(self->command_);
    for (int i = 0; i < count; ++i) {
      if (GetMenuItemID(menu, i) != self->command_) continue;
      wchar_t text[128] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
      const wchar_t* amp = wcschr(text, L'&');
      if ((GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0) {
        self->fault = "the entry \"" + wintest::Utf8(text) + "\" is greyed";
      } else if (amp == nullptr || amp[1] == 0) {
        self->fault = "the entry \"" + wintest::Utf8(text) + "\" has no mnemonic";
      } else {
        self->fault.clear();
        PostMessageW(hwnd, WM_CHAR, static_cast<WPARAM>(amp[1]), 1);
        return FALSE;
      }
    }
    EndMenu();
    return FALSE;
  }
  static MenuChooser* current_;
  UINT command_;
  UINT_PTR timer_ = 0;
  bool done_ = false;
};
MenuChooser* MenuChooser::current_ = nullptr;

/// The main window on Win32. Keys are posted to the focused control as the keyboard delivers
/// them, with the modifiers in the thread's key state while they are handled; clicks are the
/// buttons' own BM_CLICK. The clipboard is the system's: this test process writes it as any other
/// program, and a second process (wintool) reads it.
class Win32WindowDriver : public WindowDriver {
 public:
  ~Win32WindowDriver() override {
    if (source_changed_) SetEnvironmentVariableW(L"KVIRLIND_BCRYPT_FAULT", L"sound");
  }

  void Focus(Stop stop) override {
    HWND control = Control(stop);
    ASSERT_NE(control, nullptr) << StopName(stop);
    SetFocus(control);
    SettleMessages();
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

  void ChooseFromFieldMenu(MenuEntry entry) override {
    HWND field = Control(Stop::Field);
    SetFocus(field);
    MenuChooser chooser(entry == MenuEntry::Copy ? WM_COPY : WM_CUT);
    // What the window's default procedure sends when the Menu key goes up (Wine's makes nothing
    // of a posted one): the menu at the field's middle.
    PostMessageW(field, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(field), MAKELPARAM(-1, -1));
    SettleMessages();
    EXPECT_EQ(chooser.fault, "");
  }

  void SelectFieldWithMouse() override {
    HWND field = Control(Stop::Field);
    RECT client;
    GetClientRect(field, &client);
    const int middle = client.bottom / 2;
    PostMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, middle));
    PostMessageW(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.right - 2, middle));
    PostMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 2, middle));
    SettleMessages();
  }

  void DragFromFieldSelection() override {
    HWND field = Control(Stop::Field);
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Where the selected text's middle character begins.
    const LRESULT at = SendMessageW(field, EM_POSFROMCHAR, (start + end) / 2, 0);
    RECT client;
    GetClientRect(field, &client);
    const int x = static_cast<short>(LOWORD(at)), middle = client.bottom / 2;
    PostMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, middle));
    for (int to = x - 8; to > -40; to -= 8)
      PostMessageW(field, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(static_cast<short>(to)), middle));
    PostMessageW(field, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(static_cast<short>(-40)), middle));
    SettleMessages();
  }

  void SwitchAwayAndBack() override {
    HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 120, 80,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    const bool away = wintest::WaitFor([&] { return GetActiveWindow() == other; }, 10);
    SettleMessages();
    if (away) ActivateMainWindow();
    DestroyWindow(other);
    SettleMessages();
    ASSERT_TRUE(away) << "the other window took no activation";
  }

  // The test DLL that stands for the system's bcrypt.dll in a prefix of its own
  // (tests/win32/with_bcrypt_fault.sh, tests/win32/bcrypt_fault.cpp) reads its mode at each call.
  std::vector<SourceFailure> SourceFailures() override {
    return {{"BCryptGenRandom fails", "The secure random source gave no data: status 0xC0000001"}};
  }
  void BreakRandomSource(std::size_t) override { SetSourceMode(L"fail"); }
  void MakeRandomSourceRepeat() override { SetSourceMode(L"repeat"); }
  void RepairRandomSource() override { SetSourceMode(L"sound"); }

  std::string ProgramName() override {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    return wintest::Utf8(name.substr(0, name.rfind(L'.')));
  }

  FrameOffer Frame() override {
    // The close button comes with the system menu; the frame that resizes is the thick one.
    const LONG_PTR style = GetWindowLongPtrW(static_cast<HWND>(Win32Window(Form1->Native())), GWL_STYLE);
    return {(style & WS_CAPTION) == WS_CAPTION, (style & WS_SYSMENU) != 0, (style & WS_MINIMIZEBOX) != 0,
            (style & WS_MAXIMIZEBOX) != 0, (style & WS_THICKFRAME) != 0};
  }

  std::size_t FieldLength() override { return static_cast<std::size_t>(GetWindowTextLengthW(Control(Stop::Field))); }
  void NoteFieldText() override { memory_.Note(Control(Stop::Field)); }
  PasswordCopies SearchWhileShown() override { return memory_.WhileShown(); }
  PasswordCopies SearchAfterReplaced() override { return memory_.AfterReplaced(Control(Stop::Field)); }
  PasswordCopies SearchAfterFieldWent() override { return memory_.AfterFieldWent(); }

  std::string FieldText() override { return wintest::WindowText(Control(Stop::Field)); }
  bool BoxTicked() override { return SendMessageW(Control(Stop::Box), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  bool WindowShown() override { return IsWindowVisible(static_cast<HWND>(Win32Window(Form1->Native()))) != FALSE; }

  std::string SelectedText(const TEdit& field) override {
    // EM_GETSEL counts UTF-16 units of the window text.
    HWND hwnd = static_cast<HWND>(Win32Window(field.Native()));
    EXPECT_NE(hwnd, nullptr) << "the field has no native control";
    if (hwnd == nullptr) return {};
    DWORD start = 0, end = 0;
    SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = Text(hwnd);
    if (start > end || end > text.size()) return "(selection outside the text)";
    return wintest::Utf8(text.substr(start, end - start));
  }

  TRect ClientArea() override {
    HWND window = static_cast<HWND>(Win32Window(Form1->Native()));
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return {origin.x, origin.y, client.right, client.bottom};
  }
  std::string WindowTitle() override { return wintest::WindowText(static_cast<HWND>(Win32Window(Form1->Native()))); }
  TRect Bounds(const TControl& control) override { return InParent(static_cast<HWND>(Win32Window(control.Native()))); }
  // A group box has no inner area of its own: the widget set decides where its items go.
  TRect GroupInside() override { return NativeGroupOf(*Form1->RadioGroup1)->ClientRect(); }
  TRect ItemBounds(int index) override { return InParent(Control(ItemStop(index))); }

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
    std::wstring text = Text(hwnd);
    // A masking edit control draws its password character once for each UTF-16 unit of its text.
    const auto mask = static_cast<wchar_t>(SendMessageW(hwnd, EM_GETPASSWORDCHAR, 0, 0));
    if (mask != 0) text.assign(text.size(), mask);
    return wintest::Utf8(text);
  }

  void PutOnClipboard(const std::string& text, Selection selection) override {
    ASSERT_EQ(selection, Selection::Clipboard) << "Windows has no PRIMARY selection";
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

  std::optional<std::string> PastedElsewhere(Selection selection) override {
    if (selection != Selection::Clipboard) return std::nullopt;  // Windows has no PRIMARY selection
    wintest::Process reader(wintest::WindowsPath(TestPath("KVIRLIND_WINTOOL")), {L"print"});
    const std::string read = reader.ReadAll();
    const DWORD code = reader.Wait();
    if (code == 1) return std::nullopt;  // no text on the clipboard
    EXPECT_EQ(code, 0u) << "the reading process failed";
    return read;
  }

  bool HasPrimarySelection() override { return false; }

  std::vector<std::string> MissingSecretMarks(Selection selection) override {
    if (selection != Selection::Clipboard) return {"Windows has no PRIMARY selection"};
    // The registered formats another process reads, by name: the size of each one's block and its
    // first bytes in hexadecimal.
    wintest::Process reader(wintest::WindowsPath(TestPath("KVIRLIND_WINTOOL")), {L"formats"});
    std::istringstream listing(reader.ReadAll());
    EXPECT_EQ(reader.Wait(), 0u) << "the reading process failed";
    struct Found {
      std::string size, bytes;
    };
    std::vector<std::pair<std::string, Found>> found;
    std::string names;
    for (std::string line; std::getline(listing, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();  // the pipe's text mode
      std::vector<std::string> fields;
      std::istringstream parts(line);
      for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
      fields.resize(4);
      found.push_back({fields[1], {fields[2], fields[3]}});
      names += " " + (fields[1].empty() ? fields[0] : "\"" + fields[1] + "\"");
    }
    // Windows' own history and cloud clipboard read the three that came with them; clipboard
    // managers of others check "Clipboard Viewer Ignore" or the first, whatever they hold.
    struct Mark {
      const char* name;
      const char* bytes;  // nullptr: any
    };
    const Mark marks[] = {{"ExcludeClipboardContentFromMonitorProcessing", nullptr},
                          {"CanIncludeInClipboardHistory", "00000000"},
                          {"CanUploadToCloudClipboard", "00000000"},
                          {"Clipboard Viewer Ignore", nullptr}};
    std::vector<std::string> missing;
    for (const Mark& mark : marks) {
      const auto it = std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == mark.name; });
      if (it == found.end()) missing.push_back(std::string(mark.name) + ": not there; the formats are" + names);
      else if (mark.bytes != nullptr && it->second.bytes != mark.bytes)
        missing.push_back(std::string(mark.name) + ": holds " + it->second.bytes + ", not " + mark.bytes);
    }
    return missing;
  }

  void HandleWaitingEvents() override {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) win32::DispatchWaitingMessage(message);
  }

  // These count what exists: a click makes nothing that outlives it, so no slack is needed and
  // none is given.
  std::vector<Figure> Footprint() override {
    SettleMessages();
    const GuiObjects objects = CountGuiObjects();
    return {{"GDI objects", static_cast<long>(objects.gdi), 0}, {"USER objects", static_cast<long>(objects.user), 0}};
  }

  // Each click under Wine takes a round of messages: 5,000 clicks in blocks of 250.
  SoakPlan Soak() override { return {5000, 250}; }

 protected:
  bool HasFocus(Stop stop) override {
    HWND focus = GetFocus();
    return focus != nullptr && focus == Control(stop);
  }
  bool ItemChosen(int index) override {
    return SendMessageW(Control(ItemStop(index)), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  std::vector<ErrorBoxShown> BoxesAnsweredWhile(const std::function<void()>& action) override {
    BoxWatcher watcher(IDOK);
    action();
    SettleMessages();
    std::vector<ErrorBoxShown> shown;
    for (const auto& box : watcher.boxes) {
      // The box's static shows a line break as CR LF, or as a lone CR.
      std::string text;
      for (std::size_t i = 0; i < box.text.size(); ++i) {
        if (box.text[i] != '\r') text += box.text[i];
        else if (i + 1 >= box.text.size() || box.text[i + 1] != '\n') text += '\n';
      }
      HWND main = static_cast<HWND>(Win32Window(Form1->Native()));
      ErrorBoxShown seen;
      seen.caption = box.caption;
      seen.text = text;
      seen.icon = box.error_icon ? "error" : box.other_icon ? "another icon" : "none";
      for (int id : box.buttons) seen.buttons.push_back(Answer(id));
      seen.default_button = box.default_id != 0 ? Answer(box.default_id) : "";
      seen.belongs_to_main_window = box.owner == main;
      seen.main_window_blocked = box.owner == main && !box.owner_enabled;
      shown.push_back(seen);
    }
    return shown;
  }

 private:
  // The answer a message box's button gives, by its command.
  static std::string Answer(int id) {
    switch (id) {
      case IDOK:
        return "OK";
      case IDCANCEL:
        return "Cancel";
      case IDYES:
        return "Yes";
      case IDNO:
        return "No";
      default:
        return "command " + std::to_string(id);
    }
  }

  static std::wstring Text(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  // In the parent's client coordinates, as the layer places controls.
  static TRect InParent(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }

  static HWND Control(Stop stop) {
    if (const TControl* control = StopControl(stop)) return static_cast<HWND>(Win32Window(control->Native()));
    if (stop == Stop::Elsewhere) return nullptr;
    return static_cast<HWND>(
        Win32RadioItem(NativeGroupOf(*Form1->RadioGroup1), static_cast<int>(stop) - static_cast<int>(Stop::Item0)));
  }

  void SetSourceMode(const wchar_t* mode) {
    if (GetEnvironmentVariableW(L"KVIRLIND_BCRYPT_FAULT_PREFIX", nullptr, 0) == 0)
      FAIL() << "the system's random source breaks only in a prefix whose bcrypt.dll is the test one "
                "(tests/win32/with_bcrypt_fault.sh)";
    ASSERT_TRUE(SetEnvironmentVariableW(L"KVIRLIND_BCRYPT_FAULT", mode));
    source_changed_ = true;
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

  bool source_changed_ = false;
  wintest::PasswordMemory memory_;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() { return std::make_unique<Win32WindowDriver>(); }

}  // namespace window
