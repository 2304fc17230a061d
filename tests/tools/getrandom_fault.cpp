// Tests only: a getrandom(2) that fails on demand, in front of the system's, as a broken system's
// would. The real program loads it with LD_PRELOAD; a window test links it, and its getrandom
// comes before the C library's. At every call it reads the environment variable
// KVIRLIND_GETRANDOM_FAULT: the mode itself, or, starting with '/', a file whose first word is the
// mode (so that a script switches a running program). The mode chooses what happens:
//   eio, enosys   fail with that error
//   eintr         fail with EINTR, for ever
//   eintr3        fail with EINTR three times before each real answer (a signal arriving often)
//   zero          answer 0 bytes, for ever
//   onebyte       answer one real byte at a time
//   constant      succeed, with every byte the same (a stuck source: constant words)
//   stream        succeed with the bytes of a fixed stream, from its start again at every change of
//                 mode (so that two clicks in this mode draw the same words)
//   streambytes   the same stream, one byte at a time
// anything else, or no file, passes the call to the system's getrandom.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

using GetRandom = ssize_t (*)(void*, size_t, unsigned int);

// The mode, or "" (plain system calls: no allocation, no stdio).
void ReadMode(char (&mode)[16]) {
  mode[0] = '\0';
  const char* setting = std::getenv("KVIRLIND_GETRANDOM_FAULT");
  if (setting == nullptr) return;
  if (setting[0] != '/') {
    std::strncpy(mode, setting, sizeof mode - 1);
    mode[sizeof mode - 1] = '\0';
    return;
  }
  const int fd = open(setting, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t n = read(fd, mode, sizeof mode - 1);
  close(fd);
  mode[n > 0 ? n : 0] = '\0';
  for (char& c : mode)
    if (c == '\n' || c == ' ') c = '\0';
}

/// Byte `index` of the fixed stream: the bytes of splitmix64's outputs, which repeat no word.
unsigned char StreamByte(unsigned long long index) {
  unsigned long long z = (index / 8 + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<unsigned char>(z >> (8 * (index % 8)));
}

}  // namespace

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
  static const auto system_getrandom = reinterpret_cast<GetRandom>(dlsym(RTLD_NEXT, "getrandom"));
  char mode[16];
  ReadMode(mode);
  if (std::strcmp(mode, "eio") == 0) return errno = EIO, -1;
  if (std::strcmp(mode, "enosys") == 0) return errno = ENOSYS, -1;
  if (std::strcmp(mode, "eintr") == 0) return errno = EINTR, -1;
  static int interrupted = 0;
  if (std::strcmp(mode, "eintr3") == 0 && interrupted < 3) return ++interrupted, errno = EINTR, -1;
  interrupted = 0;
  if (std::strcmp(mode, "constant") == 0) {
    std::memset(buffer, 'x', length);
    return static_cast<ssize_t>(length);
  }
  if (std::strcmp(mode, "zero") == 0) return 0;
  static char last_mode[16] = "";
  static unsigned long long position = 0;
  if (std::strcmp(mode, last_mode) != 0) {
    std::memcpy(last_mode, mode, sizeof last_mode);
    position = 0;
  }
  const bool bytes = std::strcmp(mode, "streambytes") == 0;
  if (bytes || std::strcmp(mode, "stream") == 0) {
    if (bytes && length > 1) length = 1;
    for (size_t i = 0; i < length; ++i) static_cast<unsigned char*>(buffer)[i] = StreamByte(position++);
    return static_cast<ssize_t>(length);
  }
  if (std::strcmp(mode, "onebyte") == 0 && length > 1) length = 1;
  return system_getrandom(buffer, length, flags);
}
