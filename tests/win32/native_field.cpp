// The Win32 edit field's own selection: EM_GETSEL's UTF-16 units over the window text.
#include "tests/native_field.h"

#include <windows.h>

#include "toolkit/edit.h"
#include "tests/win32/native_access.h"
#include "toolkit/win32/win32_text.h"

// Cuts the range that EM_GETSEL reports out of the window's text, read through the native handle;
// failures come back as bracketed text.
std::string NativeSelectedText(const TEdit& edit) {
  auto hwnd = static_cast<HWND>(Win32Window(edit.Native()));
  if (hwnd == nullptr) return "(no native field)";
  DWORD start = 0, end = 0;
  SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  win32::WideText text;
  win32::ReadWindowText(hwnd, text);
  // Checked before the subtraction: both are unsigned, and the copy must stay within the text.
  if (end > text.size() || start > end) return "(selection outside the text)";
  return win32::Narrow(text.c_str() + start, static_cast<int>(end - start));
}
