// The Win32 clipboard: replacing its whole content with a password.
#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "toolkit/native_clipboard.h"

namespace win32 {

/// Replaces the whole clipboard with `utf8`, opened for `owner`: as CF_UNICODETEXT, or on
/// Windows 95/98/Me (`platform_id` VER_PLATFORM_WIN32_WINDOWS) as CF_TEXT in the ANSI code page;
/// beside it, for a `secret`, the formats that keep it out of history, sync and clipboard
/// managers. Silent when another program holds the clipboard.
void CopyText(HWND owner, DWORD platform_id, std::string_view utf8, bool secret);

/// The clipboard object of the widget set: CopyText, opened for the application window.
std::unique_ptr<TNativeClipboard> MakeClipboard();

}  // namespace win32
