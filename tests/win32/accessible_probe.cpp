// A second Windows process that reads what MSAA tells about windows, as a screen reader would:
// for each window handle given (decimal), one line "name<TAB>role" of its client object.
#include <windows.h>
#include <initguid.h>
#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/win32/win_helpers.h"

namespace {
// Defined here: the import library's copy is not the one AccessibleObjectFromWindow answers.
DEFINE_GUID(kIAccessible, 0x618736e0, 0x3c3d, 0x11cf, 0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71);
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (FAILED(CoInitialize(nullptr))) return 2;
  for (int i = 1; i < argc; ++i) {
    const auto hwnd = reinterpret_cast<HWND>(static_cast<INT_PTR>(std::wcstoll(argv[i], nullptr, 10)));
    IAccessible* accessible = nullptr;
    std::string name = "(none)";
    long role = -1;
    if (SUCCEEDED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                             reinterpret_cast<void**>(&accessible))) &&
        accessible != nullptr) {
      VARIANT self;
      VariantInit(&self);
      self.vt = VT_I4;
      self.lVal = CHILDID_SELF;
      BSTR text = nullptr;
      if (accessible->get_accName(self, &text) == S_OK && text != nullptr) name = wintest::Utf8(text);
      SysFreeString(text);
      VARIANT kind;
      VariantInit(&kind);
      if (SUCCEEDED(accessible->get_accRole(self, &kind)) && kind.vt == VT_I4) role = kind.lVal;
      VariantClear(&kind);
      accessible->Release();
    }
    std::printf("%s\t%ld\n", name.c_str(), role);
  }
  std::fflush(stdout);
  CoUninitialize();
  return 0;
}
