// The secure source on Linux: getrandom(2) from the kernel's pool.
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "gen/random.h"
#include "toolkit/exceptions.h"

namespace {

// A source that keeps being interrupted or keeps answering with nothing must not hold the
// window for ever: after this many calls without the whole word, the draw fails as a refusal
// does. (A healthy kernel answers four bytes in one call.)
constexpr int kMaxCalls = 64;

void WipeBytes(unsigned char* bytes, std::size_t size) {
  volatile unsigned char* p = bytes;
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace

std::uint32_t SecureRandomWord() {
  unsigned char bytes[4];
  std::size_t got = 0;
  for (int calls = 0; got < sizeof bytes; ++calls) {
    if (calls == kMaxCalls) {
      WipeBytes(bytes, sizeof bytes);
      throw EOSError("The secure random source gave no data: no whole word after " + std::to_string(kMaxCalls) +
                     " requests");
    }
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;  // a signal arrived before any byte: ask again
      const int error = errno;
      WipeBytes(bytes, sizeof bytes);
      throw EOSError(std::string("The secure random source gave no data: ") + std::strerror(error));
    }
    got += static_cast<std::size_t>(n);
  }
  std::uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  WipeBytes(bytes, sizeof bytes);
  return word;
}
