// Helpers shared by the Windows tests.
#include "tests/win32/win_helpers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace wintest {

// The first conversion call only measures and the second fills the string. The byte count is
// passed explicitly, so no terminator is counted: the two bytes C3 A9 give one unit.
std::wstring Wide(const std::string& utf8) {
  // A length of zero is an error to MultiByteToWideChar, so empty text returns before the calls.
  if (utf8.empty()) return {};
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), units);
  return text;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), bytes, nullptr, nullptr);
  return result;
}

// Wine maps drive Z: to the Unix root, so /tmp/a becomes Z:\tmp\a.
std::wstring WindowsPath(const std::string& unix_path) {
  std::wstring path = L"Z:" + Wide(unix_path);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::string WindowText(HWND hwnd) {
  // Starts zeroed, so a window that does not answer within the 5 seconds gives an empty string.
  // Longer text is cut at 1,023 units and the terminator.
  wchar_t text[1024] = {};
  // WM_GETTEXT rather than GetWindowText, which does not ask controls of other processes.
  SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return Utf8(text);
}

std::wstring ClassName(HWND hwnd) {
  wchar_t name[256] = {};
  GetClassNameW(hwnd, name, 256);
  return name;
}

// Handles this thread's messages between checks, so a condition that depends on them can come
// true. The condition is tested before the deadline, hence at least once even with zero seconds.
bool WaitFor(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Wakes at new input or after 10 ms, so a condition that no message announces is still polled.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

Process::Process(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE write_end = nullptr;
  CreatePipe(&output_, &write_end, &inherit, 0);
  // Both ends were created inheritable; the child is to get only the write end.
  SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
  // The program and each argument are quoted as they stand, so spaces do not split them; nothing
  // inside is escaped.
  std::wstring command = L"\"" + program + L"\"";
  for (const auto& argument : arguments) command += L" \"" + argument + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // Wine now and then fails to start a process on a loaded machine and starts it the next time;
  // a program that is not there is not tried again. Each failure is said on standard error, so
  // that a test that then fails shows why.
  for (int attempt = 1;; ++attempt) {
    std::wstring line = command;  // CreateProcessW may write into its command line
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info_))
      break;
    // Leaves the process handle null after a failure, which Wait and the destructor test for.
    info_ = {};
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    std::fprintf(stderr, "wintest: %s could not be started (attempt %d, Windows error %lu)\n", Utf8(program).c_str(),
                 attempt, static_cast<unsigned long>(error));
    if (missing || attempt == 3) break;
    Sleep(500);
  }
  // The child holds its own copy. While this one stayed open, ReadFile would never report the end
  // of the output.
  CloseHandle(write_end);
}

Process::~Process() {
  if (info_.hProcess != nullptr) {
    // A wait of zero only asks whether the child still runs; one that does is ended with exit code
    // 1.
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
    CloseHandle(info_.hProcess);
    CloseHandle(info_.hThread);
  }
  if (output_ != nullptr) CloseHandle(output_);
}

// Drops everything up to and including the match and keeps the rest for the next read. With
// "a\r\nready\r\nrest" buffered, "ready" is found at 3, 3 + 5 + 2 = 10 characters go, and "rest"
// stays.
bool Process::ReadUntil(const std::string& line) {
  for (;;) {
    // Lines end in CR LF (text-mode output) or LF.
    for (const char* end : {"\r\n", "\n"}) {
      const auto at = buffered_.find(line + end);
      if (at != std::string::npos) {
        buffered_.erase(0, at + line.size() + std::char_traits<char>::length(end));
        return true;
      }
    }
    char chunk[256];
    DWORD read = 0;
    // Blocks until the child writes or the pipe closes; there is no time limit.
    if (!ReadFile(output_, chunk, sizeof chunk, &read, nullptr) || read == 0) return false;
    buffered_.append(chunk, read);
  }
}

// Includes what ReadUntil left over. The buffer is not emptied, so a second call returns the same
// text again.
std::string Process::ReadAll() {
  char chunk[256];
  DWORD read = 0;
  while (ReadFile(output_, chunk, sizeof chunk, &read, nullptr) && read > 0) buffered_.append(chunk, read);
  return buffered_;
}

// STILL_ACTIVE means the child never started or outlasted the wait. Read a talkative child's
// output first, since it blocks once the pipe is full.
DWORD Process::Wait(double seconds) {
  if (info_.hProcess == nullptr) return STILL_ACTIVE;
  WaitForSingleObject(info_.hProcess, static_cast<DWORD>(seconds * 1000));
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

namespace {
struct Search {
  DWORD pid;
  std::vector<HWND> found;
};

// A named CALLBACK function: Win32 calls it with its own convention (stdcall on i686).
BOOL CALLBACK AddIfVisibleOfProcess(HWND hwnd, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  DWORD owner_pid = 0;
  GetWindowThreadProcessId(hwnd, &owner_pid);
  if (owner_pid == s->pid && IsWindowVisible(hwnd)) s->found.push_back(hwnd);
  // TRUE keeps the enumeration going to the next window.
  return TRUE;
}
}  // namespace

std::vector<HWND> VisibleTopLevelWindows(DWORD pid) {
  Search search{pid, {}};
  EnumWindows(AddIfVisibleOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A null class or caption matches any window; the first match in enumeration order wins.
HWND FindTopLevel(DWORD pid, const wchar_t* window_class, const std::string* caption) {
  for (HWND hwnd : VisibleTopLevelWindows(pid)) {
    if (window_class != nullptr && ClassName(hwnd) != window_class) continue;
    if (caption != nullptr && WindowText(hwnd) != *caption) continue;
    return hwnd;
  }
  return nullptr;
}

// Looks at direct children only. A mask and bits of zero accept any style.
HWND FindChild(HWND parent, const wchar_t* window_class, DWORD style_mask, DWORD style_bits) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
    // Unlike FindTopLevel, this ignores case in the class name.
    if (lstrcmpiW(ClassName(child).c_str(), window_class) == 0 && (style & style_mask) == style_bits) return child;
  }
  return nullptr;
}

bool PutClipboardText(const std::wstring& text) {
  // Only one window can have the clipboard open at a time, so opening is retried for up to 10
  // seconds.
  if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 10)) return false;
  EmptyClipboard();
  bool put = false;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    if (auto* p = static_cast<wchar_t*>(GlobalLock(block))) {
      std::copy(text.c_str(), text.c_str() + text.size() + 1, p);
      GlobalUnlock(block);
      put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    }
    // After a successful SetClipboardData the system owns the block; it is freed here only when
    // that did not happen.
    if (!put) GlobalFree(block);
  }
  CloseClipboard();
  return put;
}

std::optional<std::wstring> ClipboardUnicodeText() {
  if (!WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 10)) return std::nullopt;
  std::optional<std::wstring> result;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copied while locked and before the clipboard closes, because the block belongs to the
      // clipboard.
      result = text;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return result;
}

}  // namespace wintest
