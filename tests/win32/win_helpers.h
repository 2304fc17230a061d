// Helpers shared by the Windows tests: texts, paths of the build under Wine, other processes,
// windows of other processes, and waiting for a condition without fixed sleeps.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wintest {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& text);

/// A Unix path of the build as Wine sees it (drive Z: is the Unix root).
std::wstring WindowsPath(const std::string& unix_path);

/// The text of a window (also of another process), UTF-8.
std::string WindowText(HWND hwnd);
std::wstring ClassName(HWND hwnd);

/// Polls `condition` every few milliseconds, pumping this thread's messages, until it holds or
/// `seconds` pass. True when it held.
bool WaitFor(const std::function<bool()>& condition, double seconds = 20);

/// Puts `text` on the clipboard as CF_UNICODETEXT, in place of what was there. False when the
/// clipboard stays busy for 10 s (another process may use it for a moment).
bool PutClipboardText(const std::wstring& text);
/// The clipboard's CF_UNICODETEXT; nullopt when it has none or stays busy for 10 s.
std::optional<std::wstring> ClipboardUnicodeText();

/// A child process with its standard output readable through a pipe. Started at once, tried up to
/// three times when Wine fails to start it, each failure said on standard error.
class Process {
 public:
  Process(const std::wstring& program, const std::vector<std::wstring>& arguments);
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  DWORD Id() const { return info_.dwProcessId; }
  HANDLE Handle() const { return info_.hProcess; }
  /// Reads standard output until `line` has been seen (true) or the output ends (false).
  bool ReadUntil(const std::string& line);
  /// Everything the process has written so far, after it ended.
  std::string ReadAll();
  /// Waits for the end (up to `seconds`); the exit code, or STILL_ACTIVE (also when it never started).
  DWORD Wait(double seconds = 20);

 private:
  PROCESS_INFORMATION info_{};
  HANDLE output_ = nullptr;
  std::string buffered_;
};

/// The visible top-level windows of process `pid`.
std::vector<HWND> VisibleTopLevelWindows(DWORD pid);
/// The first visible top-level window of `pid` with this class and caption (nullptr: any).
HWND FindTopLevel(DWORD pid, const wchar_t* window_class, const std::string* caption);
/// The first child of `parent` of `window_class` whose style has all `style_bits`.
HWND FindChild(HWND parent, const wchar_t* window_class, DWORD style_mask, DWORD style_bits);

}  // namespace wintest
