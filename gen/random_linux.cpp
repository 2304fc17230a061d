// The secure source on Linux: getrandom(2) from the kernel's pool.
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "gen/random.h"
#include "toolkit/exceptions.h"

std::uint32_t SecureRandomWord() {
  unsigned char bytes[4];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;  // a signal arrived before any byte: ask again
      throw EOSError(std::string("The secure random source gave no data: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(n);
  }
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  std::memset(bytes, 0, sizeof bytes);
  return word;
}
