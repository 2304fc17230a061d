// What only the Win32 widget set has of keeping the password out of memory: a text block the
// system refuses is wiped before it goes back. (That no copy of a replaced password stays in the
// process's memory, and none of the field's text once it goes, is tested for both widget sets in
// tests/window/password_leftovers.cpp, which this program runs too.)
#include <algorithm>
#include <cstring>

#include "tests/win32/win32_fixture.h"

namespace {

using SecretsTest = Win32WindowTest;

/// While it lives, this program's own import of `function` from `dll` calls `replacement`: the
/// widget set is linked into this program, so that its calls of the system go through this
/// program's import table. For a failure of the system that no real part shows on demand.
class ImportReplaced {
 public:
  ImportReplaced(const char* dll, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
         ++module) {
      if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), dll) != 0) continue;
      auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
      auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
      for (; name->u1.AddressOfData != 0; ++name, ++slot) {
        if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
        const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) != 0) continue;
        slot_ = &slot->u1.Function;
        DWORD protection = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        original_ = reinterpret_cast<void*>(*slot_);
        *slot_ = reinterpret_cast<ULONG_PTR>(replacement);
        VirtualProtect(slot_, sizeof *slot_, protection, &protection);
        return;
      }
    }
  }
  ImportReplaced(const ImportReplaced&) = delete;
  ImportReplaced& operator=(const ImportReplaced&) = delete;
  ~ImportReplaced() {
    if (slot_ == nullptr) return;
    DWORD protection = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    *slot_ = reinterpret_cast<ULONG_PTR>(original_);
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
  }
  bool replaced() const { return slot_ != nullptr; }
  void* original() const { return original_; }

 private:
  ULONG_PTR* slot_ = nullptr;
  void* original_ = nullptr;
};

/// The system refusing the clipboard's text block, and what that block holds as it is freed.
namespace refusal {
HANDLE(WINAPI* set_data)(UINT, HANDLE) = nullptr;
HGLOBAL(WINAPI* free_block)(HGLOBAL) = nullptr;
HANDLE refused = nullptr;
bool freed = false;
bool held = false;  // a byte of it not zero when it was freed

HANDLE WINAPI RefuseText(UINT format, HANDLE data) {
  if (format != CF_UNICODETEXT) return set_data(format, data);
  refused = data;
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

HGLOBAL WINAPI WatchFree(HGLOBAL block) {
  if (block != nullptr && block == refused) {
    freed = true;
    if (const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block))) {
      held = std::any_of(bytes, bytes + GlobalSize(block), [](unsigned char byte) { return byte != 0; });
      GlobalUnlock(block);
    }
  }
  return free_block(block);
}
}  // namespace refusal

// The system refusing the text block of a copy (SetClipboardData failing) cannot be had on demand
// from outside under Wine: whatever makes it refuse stops the clipboard from opening first. So
// this program's own imports of SetClipboardData and GlobalFree stand in: the first refuses the
// text, the second looks at the refused block as it goes back to the system.
TEST_F(SecretsTest, ATextBlockTheSystemRefusesIsWipedBeforeItIsFreed) {
  TickCopyBox();
  refusal::refused = nullptr;
  refusal::freed = refusal::held = false;
  {
    ImportReplaced set_data("user32.dll", "SetClipboardData", reinterpret_cast<void*>(&refusal::RefuseText));
    ImportReplaced free_block("kernel32.dll", "GlobalFree", reinterpret_cast<void*>(&refusal::WatchFree));
    ASSERT_TRUE(set_data.replaced() && free_block.replaced())
        << "this program imports no SetClipboardData or GlobalFree";
    refusal::set_data = reinterpret_cast<HANDLE(WINAPI*)(UINT, HANDLE)>(set_data.original());
    refusal::free_block = reinterpret_cast<HGLOBAL(WINAPI*)(HGLOBAL)>(free_block.original());
    ClickButton();
  }
  EXPECT_NE(refusal::refused, nullptr) << "the copy handed the clipboard no text block";
  EXPECT_TRUE(refusal::freed) << "the refused block was not given back";
  EXPECT_FALSE(refusal::held) << "the refused block still held the password when it was freed";
  EXPECT_TRUE(IsPassword(EditText(), 6, 8)) << "the password stays in the field";
}

}  // namespace
