// The Win32 widget set's view of the component layer's controls, for tests that drive the
// native windows directly. Window handles travel as void* (an HWND) so that <windows.h> stays
// out of every file that includes this one.
#pragma once

class TControl;
class TRadioGroup;

/// The hidden application window (owner of the forms, carrier of the task-bar button), or
/// nullptr before Application->Initialize.
void* Win32ApplicationWindow();
/// The native window of a control whose handle exists, or nullptr.
void* Win32Window(const TControl& control);
/// The native radio button of item `index` of a radio group, or nullptr.
void* Win32RadioItem(const TRadioGroup& group, int index);

/// Replaces the platform identifier read at start-up (GetVersionEx's dwPlatformId), which
/// chooses the clipboard's text format: 1 (Windows 95/98/Me) puts CF_TEXT in the ANSI code
/// page, 2 (NT) CF_UNICODETEXT. Tests only.
void Win32SetPlatformIdForTesting(unsigned long id);
