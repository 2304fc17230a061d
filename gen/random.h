// The secure random source: Randomize prepares it, Random draws below a bound.
#pragma once

#include <cstdint>
#include <functional>

/// Prepares the secure source for the run. The operating system's source needs no
/// preparation, so this does nothing; it stays the one place to add it.
void Randomize();

/// One draw below `n` (n > 0) from one fresh 32-bit word of the secure source: RandomBelow.
/// Throws Exception when n <= 0, and EOSError when the source yields no word or fails its health
/// test (gen/random_health.h: the same word three times in a row).
int Random(int n);

/// The draw rule: the high 32 bits of the 64-bit product word × n, so 0 <= result < n.
/// The zero word gives 0 and the all-ones word gives n - 1.
constexpr int RandomBelow(std::uint32_t word, int n) {
  return static_cast<int>((std::uint64_t{word} * static_cast<std::uint64_t>(n)) >> 32);
}

/// One uniformly random word from the operating system's secure source; throws EOSError.
std::uint32_t SecureRandomWord();

/// Replaces the source of words (tests only: a source that refuses on demand). An empty
/// function restores the operating system's source.
void SetRandomWordSourceForTesting(std::function<std::uint32_t()> source);
