// A second Windows process for the tests: holds or reads the clipboard, and drives a running
// Kvirlind window from outside, as another program would.
//
//   wintool hold SECONDS [EVENT]   open the clipboard, print "held", keep it open until the named
//                                  event is set or SECONDS pass, then close it
//   wintool print                  print the clipboard's CF_UNICODETEXT as UTF-8 (exit 1: none)
//   wintool formats                print each format on the clipboard, one a line: its number, its
//                                  name (registered formats) and, for registered formats, its
//                                  block's size and first 16 bytes in hexadecimal, tab-separated
//   wintool wait-main SECONDS      wait for the visible window titled "Квирлинд"; print "found"
//   wintool wait-focus CLASS SECONDS
//                                  wait until the window's keyboard focus is on a control of window
//                                  class CLASS (Edit, Button); print "focused"
//   wintool copy                   tick the copy box if needed, click the button, print the field
//   wintool foreground             print the foreground window and its thread's focus (class, title)
//   wintool close                  send WM_CLOSE to the window
//   wintool stay SECONDS           print "staying", then keep running for SECONDS: Wine ends a
//                                  session's desktop, and its clipboard with it, a few seconds
//                                  after the session's last program has exited, which a Windows
//                                  desktop never does
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/win32/win_helpers.h"

namespace {

const std::string kMainCaption = "Квирлинд";

bool OpenClipboardPatiently() {
  // Another process may be using it for a moment (Wine's X11 bridge reads it after each change).
  return wintest::WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 10);
}

// Win32 calls its callbacks with its own convention (stdcall on i686): a named CALLBACK function,
// since a lambda converts only to a pointer of the compiler's default convention.
BOOL CALLBACK TakeIfMain(HWND hwnd, LPARAM found) {
  if (IsWindowVisible(hwnd) && wintest::ClassName(hwnd) == L"KvirlindForm" &&
      wintest::WindowText(hwnd) == kMainCaption) {
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND MainWindow() {
  HWND found = nullptr;
  EnumWindows(TakeIfMain, reinterpret_cast<LPARAM>(&found));
  return found;
}

int Hold(double seconds, const wchar_t* event_name) {
  if (!OpenClipboardPatiently()) return 2;
  std::printf("held\n");
  std::fflush(stdout);
  HANDLE release = event_name != nullptr ? CreateEventW(nullptr, TRUE, FALSE, event_name) : nullptr;
  if (release != nullptr) {
    WaitForSingleObject(release, static_cast<DWORD>(seconds * 1000));
    CloseHandle(release);
  } else {
    Sleep(static_cast<DWORD>(seconds * 1000));
  }
  CloseClipboard();
  return 0;
}

int Print() {
  const auto text = wintest::ClipboardUnicodeText();
  if (!text) return 1;
  const std::string utf8 = wintest::Utf8(*text);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  return 0;
}

int Formats() {
  if (!OpenClipboardPatiently()) return 2;
  for (UINT id = EnumClipboardFormats(0); id != 0; id = EnumClipboardFormats(id)) {
    std::printf("%u", id);
    // Registered formats are numbered from 0xC000; below are the system's, whose blocks (text
    // among them) are not printed.
    wchar_t name[256] = {};
    if (id >= 0xC000 && GetClipboardFormatNameW(id, name, 256) > 0) {
      std::printf("\t%s", wintest::Utf8(name).c_str());
      SIZE_T size = 0;
      std::string bytes;
      if (HANDLE data = GetClipboardData(id)) {
        size = GlobalSize(data);
        if (const auto* p = static_cast<const unsigned char*>(GlobalLock(data))) {
          for (SIZE_T i = 0; i < size && i < 16; ++i) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", p[i]);
            bytes += hex;
          }
          GlobalUnlock(data);
        }
      }
      std::printf("\t%lu\t%s", static_cast<unsigned long>(size), bytes.c_str());
    }
    std::printf("\n");
  }
  CloseClipboard();
  return 0;
}

// Whether the keyboard focus of the thread that runs `main` is on a control of class
// `window_class` inside it.
bool FocusIsOn(HWND main, const std::wstring& window_class) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) || info.hwndFocus == nullptr) return false;
  return GetAncestor(info.hwndFocus, GA_ROOT) == main && wintest::ClassName(info.hwndFocus) == window_class;
}

// The foreground window and the focus of its thread, by class and title.
int Foreground() {
  HWND foreground = GetForegroundWindow();
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const bool known = foreground != nullptr && GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info);
  const auto describe = [](HWND hwnd) {
    if (hwnd == nullptr) return std::string("none");
    return wintest::Utf8(wintest::ClassName(hwnd)) + " \"" + wintest::WindowText(hwnd) + "\"";
  };
  std::printf("%s, its thread's focus %s\n", describe(foreground).c_str(),
              known ? describe(info.hwndFocus).c_str() : "unknown");
  return 0;
}

int Copy() {
  HWND main = MainWindow();
  if (main == nullptr) return 2;
  HWND box = wintest::FindChild(main, L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX);
  HWND button = wintest::FindChild(main, L"Button", BS_TYPEMASK, BS_PUSHBUTTON);
  HWND edit = wintest::FindChild(main, L"Edit", 0, 0);
  if (box == nullptr || button == nullptr || edit == nullptr) return 2;
  if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) SendMessageW(box, BM_CLICK, 0, 0);
  SendMessageW(button, BM_CLICK, 0, 0);
  std::printf("%s", wintest::WindowText(edit).c_str());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"hold" && argc >= 3) return Hold(_wtof(argv[2]), argc >= 4 ? argv[3] : nullptr);
  if (command == L"print") return Print();
  if (command == L"formats") return Formats();
  if (command == L"wait-main" && argc >= 3) {
    if (!wintest::WaitFor([] { return MainWindow() != nullptr; }, _wtof(argv[2]))) return 1;
    std::printf("found\n");
    return 0;
  }
  if (command == L"wait-focus" && argc >= 4) {
    const std::wstring window_class = argv[2];
    if (!wintest::WaitFor(
            [&] {
              HWND main = MainWindow();
              return main != nullptr && FocusIsOn(main, window_class);
            },
            _wtof(argv[3])))
      return 1;
    std::printf("focused\n");
    return 0;
  }
  if (command == L"copy") return Copy();
  if (command == L"foreground") return Foreground();
  if (command == L"close") {
    HWND main = MainWindow();
    return main != nullptr && PostMessageW(main, WM_CLOSE, 0, 0) ? 0 : 1;
  }
  if (command == L"stay" && argc >= 3) {
    std::printf("staying\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(_wtof(argv[2]) * 1000));
    return 0;
  }
  std::fprintf(
      stderr,
      "usage: wintool hold SECONDS [EVENT] | print | formats | wait-main SECONDS | wait-focus CLASS SECONDS | copy |"
      " foreground | close | stay SECONDS\n");
  return 2;
}
