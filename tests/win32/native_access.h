// The Win32 widget set's native windows, for tests that drive them directly (compiled into the
// tests only: tests/win32/native_access.cpp). Window handles travel as void* (an HWND) so that
// <windows.h> stays out of every file that includes this one.
#pragma once

class TNativeControl;
class TNativeRadioGroup;
class TRadioGroup;

/// The hidden application window (owner of the forms, carrier of the task-bar button), or
/// nullptr before Application->Initialize.
void* Win32ApplicationWindow();
/// The window of a native control (a control's Native()), or nullptr for none.
void* Win32Window(const TNativeControl* native);
/// The native group of a radio group (its Native(), as the group made it), or nullptr before it
/// is made.
TNativeRadioGroup* NativeGroupOf(const TRadioGroup& group);
/// The radio button of item `index` of a native radio group (NativeGroupOf), or nullptr.
void* Win32RadioItem(const TNativeRadioGroup* group, int index);
