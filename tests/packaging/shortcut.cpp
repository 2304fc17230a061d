// Reads a Windows shortcut (.lnk) through the shell's own link object, as the Start menu does.
//
//   shortcut PATH   prints the target's path, then the icon's path and index, one per line
//                   (UTF-8); exit 1, saying which step failed, when the shortcut cannot be read
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>

#include "tests/win32/win_helpers.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shortcut PATH\n");
    return 2;
  }
  const auto failed = [](const char* step, HRESULT hr) {
    std::fprintf(stderr, "shortcut: %s failed (0x%08lx)\n", step, static_cast<unsigned long>(hr));
    return true;
  };
  if (const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); FAILED(hr)) {
    failed("CoInitializeEx", hr);
    return 1;
  }
  int result = 1;
  IShellLinkW* link = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link));
  if (FAILED(hr)) {
    failed("CoCreateInstance", hr);
  } else {
    IPersistFile* file = nullptr;
    if (hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)); FAILED(hr)) {
      failed("QueryInterface", hr);
    } else {
      wchar_t target[MAX_PATH] = {};
      wchar_t icon[MAX_PATH] = {};
      int icon_index = -1;
      if (hr = file->Load(argv[1], STGM_READ); FAILED(hr)) {
        failed("Load", hr);
      } else if (hr = link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH); FAILED(hr)) {
        failed("GetPath", hr);
      } else if (hr = link->GetIconLocation(icon, MAX_PATH, &icon_index); FAILED(hr)) {
        failed("GetIconLocation", hr);
      } else {
        std::printf("%s\n%s,%d\n", wintest::Utf8(target).c_str(), wintest::Utf8(icon).c_str(), icon_index);
        result = 0;
      }
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return result;
}
