// The secure random source: the words a draw takes, where the program's words come from, and the
// draw below a bound.
#pragma once

#include <cstdint>

/// A source of 32-bit words, each uniformly random over all 2^32 values and independent of the
/// words before it. Word() throws EOSError when the source yields no word. The generator draws
/// through this one interface; the program's only source is SystemRandomWords().
class RandomWords {
 public:
  virtual ~RandomWords() = default;
  virtual std::uint32_t Word() = 0;
};

/// The operating system's secure source (gen/random_linux.cpp, gen/random_win32.cpp), every word
/// of which passes the health test (gen/random_health.h: no word three times in a row) before it
/// is handed out. One for the process.
RandomWords& SystemRandomWords();

/// Prepares the secure source for the run. The operating system's source needs no
/// preparation, so this does nothing; it stays the one place to add it.
void Randomize();

/// One draw below `n` (n > 0) from one fresh word of `source`: RandomBelow. Throws Exception
/// when n <= 0, and what the source throws (EOSError) when it yields no word.
int Random(RandomWords& source, int n);

/// The draw rule: the high 32 bits of the 64-bit product word × n, so 0 <= result < n.
/// The zero word gives 0 and the all-ones word gives n - 1.
constexpr int RandomBelow(std::uint32_t word, int n) {
  return static_cast<int>((std::uint64_t{word} * static_cast<std::uint64_t>(n)) >> 32);
}

/// One uniformly random word from the operating system's secure source, without the health
/// test; throws EOSError.
std::uint32_t SecureRandomWord();
