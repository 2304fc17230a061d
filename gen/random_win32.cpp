// The secure source on Windows: BCryptGenRandom with the system-preferred generator.
#include <windows.h>
#include <bcrypt.h>

#include <string>

#include "gen/random.h"
#include "toolkit/exceptions.h"

std::uint32_t SecureRandomWord() {
  std::uint32_t word = 0;
  const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&word), sizeof word,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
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
