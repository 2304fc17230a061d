// The secure source on Windows: BCryptGenRandom with the system-preferred generator.
#include <windows.h>
#include <bcrypt.h>

#include <cstdio>
#include <string>

#include "gen/random.h"
#include "toolkit/exceptions.h"

std::uint32_t SecureRandomWord() {
  std::uint32_t word = 0;
  const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&word), sizeof word,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    throw EOSError(std::string("The secure random source gave no data: status ") + code);
  }
  return word;
}
