// The direct click on Win32: the main window's EDIT child, and the clipboard opened for the
// window that owns the main window, as the program opens it. The clipboard gets the text as
// CF_UNICODETEXT and the four formats that keep it out of history, sync, monitoring and clipboard
// managers (the empty ones as one zero byte, as Wine takes it); the formats are registered once. Like the
// program, and as any program that must not leave a password behind, it overwrites the previous
// password in the field's own buffer before the next one goes in, and the text it put on the
// clipboard before the clipboard is emptied.
#include <windows.h>

#include <string>

#include "bench/direct_field.h"

namespace {
HWND field = nullptr;
HWND owner = nullptr;
UINT exclude_format = 0, history_format = 0, cloud_format = 0, viewer_ignore_format = 0;

BOOL CALLBACK FindField(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  HWND edit = FindWindowExW(window, nullptr, L"EDIT", nullptr);
  if (edit == nullptr) return TRUE;
  field = edit;
  owner = GetWindow(window, GW_OWNER);
  return FALSE;
}

std::wstring Wide(const std::string& utf8) {
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
  return wide;
}

void Place(UINT format, const void* data, SIZE_T bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  CopyMemory(GlobalLock(block), data, bytes);
  GlobalUnlock(block);
  SetClipboardData(format, block);
}
}  // namespace

bool DirectFieldFind() {
  EnumThreadWindows(GetCurrentThreadId(), &FindField, 0);
  exclude_format = RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
  history_format = RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
  cloud_format = RegisterClipboardFormatW(L"CanUploadToCloudClipboard");
  viewer_ignore_format = RegisterClipboardFormatW(L"Clipboard Viewer Ignore");
  return field != nullptr;
}

void DirectFieldSetText(const std::string& utf8) {
  const int length = GetWindowTextLengthW(field);
  if (length > 0) SetWindowTextW(field, std::wstring(static_cast<std::size_t>(length), L' ').c_str());
  SetWindowTextW(field, Wide(utf8).c_str());
}

void DirectFieldSelectAll() { SendMessageW(field, EM_SETSEL, 0, -1); }

void DirectCopy(const std::string& utf8) {
  const std::wstring wide = Wide(utf8);
  if (!OpenClipboard(owner)) return;
  if (GetClipboardOwner() == owner) {
    if (HANDLE previous = GetClipboardData(CF_UNICODETEXT)) {
      if (void* text = GlobalLock(previous)) {
        SecureZeroMemory(text, GlobalSize(previous));
        GlobalUnlock(previous);
      }
    }
  }
  EmptyClipboard();
  Place(CF_UNICODETEXT, wide.c_str(), 2 * (wide.size() + 1));
  const char zero = 0;
  const DWORD no = 0;
  Place(exclude_format, &zero, 1);
  Place(history_format, &no, sizeof no);
  Place(cloud_format, &no, sizeof no);
  Place(viewer_ignore_format, &zero, 1);
  CloseClipboard();
}
