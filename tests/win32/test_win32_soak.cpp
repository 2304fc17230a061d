// Many clicks on the real window (Win32, under Wine): the process's GDI and USER objects stay flat.
#include "tests/win32/win32_fixture.h"
#include "tests/win32/win_helpers.h"

#include <winternl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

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

// The Unicode text on the clipboard, UTF-8.
std::string ClipboardText() {
  std::string text = "<none>";
  if (!wintest::WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 10)) return "<not opened>";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = wintest::Utf8(p);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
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

struct GuiObjects {
  DWORD gdi;
  DWORD user;
};

// The process's GDI and USER objects as GetGuiResources counts them. Wine 8 does not count
// them (it answers 0 with ERROR_CALL_NOT_IMPLEMENTED); there the GDI objects are the entries in
// use in the process's GDI handle table and the USER objects are the process's windows (Wine
// keeps no table of USER objects a process can read).
GuiObjects CountGuiObjects() {
  SetLastError(ERROR_SUCCESS);
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (gdi == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) return {GdiTableEntriesInUse(), WindowsOfThisProcess()};
  return {gdi, GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)};
}

}  // namespace

class SoakTest : public Win32WindowTest {
 protected:
  GuiObjects Measure() {
    Settle();
    return CountGuiObjects();
  }
  /// Handles the waiting messages (repaints) without waiting for more.
  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
};

// The counts see one object more and one less: otherwise the test below could not fail.
TEST_F(SoakTest, TheCountsSeeAnObjectComeAndGo) {
  const GuiObjects before = Measure();
  ASSERT_GT(before.gdi, 0u);
  ASSERT_GT(before.user, 0u);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, Native(*Form1), nullptr, nullptr, nullptr);
  const GuiObjects during = CountGuiObjects();
  DeleteObject(brush);
  DestroyWindow(window);
  const GuiObjects after = CountGuiObjects();
  EXPECT_EQ(during.gdi, before.gdi + 1);
  EXPECT_EQ(during.user, before.user + 1);
  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.user, before.user);
}

// 5,000 clicks in blocks of 250; each block chooses the next length item, and the copy box is
// ticked in every other block, so both the plain click and the copy to the clipboard run all
// through. Every tenth click goes through the native button (BM_CLICK), the others call the
// button's click directly; the waiting messages (repaints) are handled after every click.
//
// After the first 1,500 clicks (six blocks: every item with and without the copy) nothing new
// should be made for good: the GDI and USER objects must count exactly the same at the end.
// These are counts of what exists, not timings, and a click makes nothing that outlives it, so
// no slack is needed and none is given: one object kept by a single one of the 3,500 clicks
// counted fails.
TEST_F(SoakTest, ClicksLeaveGdiAndUserObjectsFlat) {
  constexpr int kClicks = 5000;
  constexpr int kWarmUp = 1500;
  constexpr int kBlock = 250;

  GuiObjects warm{};
  for (int click = 0; click < kClicks; ++click) {
    if (click % kBlock == 0) {
      const int block = click / kBlock;
      ChooseItem(block % 3);
      ASSERT_EQ(Form1->RadioGroup1->ItemIndex(), block % 3);
      const bool copy = block % 2 == 1;
      if (Form1->CheckBox1->Checked() != copy) SendMessageW(Native(*Form1->CheckBox1), BM_CLICK, 0, 0);
      Settle();
      ASSERT_EQ(Form1->CheckBox1->Checked(), copy);
    }
    if (click % 10 == 0) {
      SendMessageW(Native(*Form1->Button1), BM_CLICK, 0, 0);
    } else {
      Form1->Button1->Click();
    }
    Pump();
    if (click + 1 == kWarmUp) warm = Measure();
  }
  const GuiObjects last = Measure();

  // The last block had the box ticked: the password is selected and on the clipboard.
  ASSERT_TRUE(Form1->CheckBox1->Checked());
  EXPECT_TRUE(IsPassword(EditText(), 6, 24));
  EXPECT_EQ(EditSelection(), std::make_pair(DWORD{0}, static_cast<DWORD>(EditText().size())));
  EXPECT_EQ(ClipboardText(), EditText());

  std::printf("GDI objects %lu after the warm-up, %lu at the end; USER objects %lu and %lu\n", warm.gdi, last.gdi,
              warm.user, last.user);
  EXPECT_EQ(last.gdi, warm.gdi);
  EXPECT_EQ(last.user, warm.user);
}
