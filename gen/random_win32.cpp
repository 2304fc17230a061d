// The secure source on Windows: BCryptGenRandom with the system-preferred generator.
#include <windows.h>
#include <bcrypt.h>

#include <string>

#include "gen/random.h"
#include "toolkit/exceptions.h"

namespace {

using GenRandom = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);

// BCryptGenRandom from bcrypt.dll, loaded at the first draw and kept for the run. Linked at
// start-up instead, the library and what it loads (under Wine, a whole TLS library) would be
// paid for by every start, before the window shows, even when no password is ever made.
GenRandom GenRandomFunction() {
  static GenRandom function = [] {
    // From the system folder by its full path: never a file of that name planted elsewhere.
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    HMODULE library = nullptr;
    if (length > 0 && length < MAX_PATH - 12) {
      std::wstring full(path, length);
      full += L"\\bcrypt.dll";
      library = LoadLibraryW(full.c_str());
    }
    if (library == nullptr) throw EOSError("The secure random source is missing: bcrypt.dll cannot be loaded");
    auto address = reinterpret_cast<void*>(GetProcAddress(library, "BCryptGenRandom"));
    if (address == nullptr) throw EOSError("The secure random source is missing: bcrypt.dll has no BCryptGenRandom");
    return reinterpret_cast<GenRandom>(address);
  }();
  return function;
}

}  // namespace

std::uint32_t SecureRandomWord() {
  std::uint32_t word = 0;
  const NTSTATUS status =
      GenRandomFunction()(nullptr, reinterpret_cast<PUCHAR>(&word), sizeof word, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) {
    // The status as eight hexadecimal digits, written by hand: the formatted-output library
    // would be the largest thing the program links for this one line.
    std::string code = "0x00000000";
    auto bits = static_cast<std::uint32_t>(status);
    for (std::size_t i = code.size(); i > 2; --i, bits >>= 4) code[i - 1] = "0123456789ABCDEF"[bits & 0xF];
    throw EOSError("The secure random source gave no data: status " + code);
  }
  return word;
}
