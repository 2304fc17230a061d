// Tests only: a bcrypt.dll of a broken system, put in a test prefix's system folder in place of
// Wine's (tests/win32/with_bcrypt_fault.sh), for the real program's real path to its random
// source. Built twice: with BCryptGenRandom, whose mode the environment variable
// KVIRLIND_BCRYPT_FAULT chooses at each call (so that a test switches it in a running process),
//   repeat   every word the same (a stuck device)
//   sound    the system's own random bytes, through advapi32's RtlGenRandom (SystemFunction036),
//            which does not come back here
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
  if (lstrcmpW(mode, L"repeat") == 0) {
    for (ULONG i = 0; i < length; ++i) buffer[i] = 'x';
    return 0;
  }
  if (lstrcmpW(mode, L"sound") == 0) {
    using SystemRandom = BOOLEAN(WINAPI*)(void*, ULONG);
    static const auto system_random = reinterpret_cast<SystemRandom>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"advapi32.dll"), "SystemFunction036")));
    if (system_random != nullptr && system_random(buffer, length)) return 0;
  }
  return static_cast<LONG>(0xC0000001);  // STATUS_UNSUCCESSFUL
}
#else
extern "C" LONG WINAPI BCryptCloseAlgorithmProvider(void* algorithm, ULONG flags) {
  (void)algorithm;
  (void)flags;
  return static_cast<LONG>(0xC0000001);
}
#endif
