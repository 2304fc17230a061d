// Tests only: a bcrypt.dll of a broken system, put in a test prefix's system folder in place of
// Wine's (tests/win32/with_bcrypt_fault.sh), for the real program's real path to its random
// source. Built twice: with BCryptGenRandom, whose mode the environment variable
// KVIRLIND_BCRYPT_FAULT chooses at each call,
//   repeat   the same word three times, then distinct words (a device stuck for a moment)
//   other    the status STATUS_UNSUCCESSFUL and no data
// and, with KVIRLIND_WITHOUT_GENRANDOM, without it (a system whose library lacks the function).
#include <windows.h>

#include <cstring>

#ifndef KVIRLIND_WITHOUT_GENRANDOM
extern "C" LONG WINAPI BCryptGenRandom(void* algorithm, unsigned char* buffer, ULONG length, ULONG flags) {
  (void)algorithm;
  (void)flags;
  wchar_t mode[16] = L"";
  GetEnvironmentVariableW(L"KVIRLIND_BCRYPT_FAULT", mode, 16);
  if (lstrcmpW(mode, L"repeat") != 0) return static_cast<LONG>(0xC0000001);  // STATUS_UNSUCCESSFUL
  static unsigned long calls = 0;
  ++calls;
  for (ULONG i = 0; i < length; ++i)
    buffer[i] = calls <= 3 ? 'x' : static_cast<unsigned char>((calls * 2654435761u) >> (8 * (i % 4)));
  return 0;
}
#else
extern "C" LONG WINAPI BCryptCloseAlgorithmProvider(void* algorithm, ULONG flags) {
  (void)algorithm;
  (void)flags;
  return static_cast<LONG>(0xC0000001);
}
#endif
