// The Win32 application: its window, its message loop, its error box (win32_application.cpp),
// and the widget set's entry point.
#pragma once

#include <windows.h>

#include <memory>

#include "toolkit/native_application.h"

namespace win32 {

/// The application object of the widget set.
std::unique_ptr<TNativeApplication> MakeApplication();

/// Hands a key message for one of our controls to the layer before the control sees it: true
/// when the layer used it (the message then goes no further). The characters of the keys the
/// layer rules over (Tab, Enter, Escape) are taken too: a single-line field would beep or insert
/// them.
bool TakeControlKey(const MSG& message);
/// What the message loop does with each message it takes: the layer's keys first, then the
/// window's procedure.
void DispatchWaitingMessage(MSG& message);

}  // namespace win32
