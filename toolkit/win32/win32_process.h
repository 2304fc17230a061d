// What the Win32 widget set's parts share for the life of the process: the module, the message
// font, the application window and the main window, and the platform identifier.
#pragma once

#include <windows.h>

namespace win32 {

struct ProcessState {
  HINSTANCE instance = nullptr;
  HFONT font = nullptr;                       // the message font every control uses
  HDC measure_dc = nullptr;                   // a memory DC with that font, for measuring texts
  HWND app_window = nullptr;                  // owner of the forms, carrier of the task-bar button
  HWND main_window = nullptr;                 // the main form: target of activation and of closing
  DWORD platform_id = VER_PLATFORM_WIN32_NT;  // the system's (GetVersionEx): chooses the clipboard's text format
};

/// The one state of the process.
ProcessState& Process();

}  // namespace win32
