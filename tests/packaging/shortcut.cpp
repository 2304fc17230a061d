// Reads a Windows shortcut (.lnk) through the shell's own link object, as the Start menu does.
//
//   shortcut PATH   prints the target's path, then the icon's path and index, one per line
//                   (UTF-8); exit 1 when the shortcut cannot be read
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
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int result = 1;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      wchar_t target[MAX_PATH] = {};
      wchar_t icon[MAX_PATH] = {};
      int icon_index = -1;
      if (SUCCEEDED(file->Load(argv[1], STGM_READ)) &&
          SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
          SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &icon_index))) {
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
