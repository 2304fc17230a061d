// For test builds of the program: a secure random source that repeats itself at first, as a
// stuck device would (its first three words are the same, so the first click fails the health
// test), and gives distinct words afterwards, so that the next click gives a password.
#include "gen/random.h"

std::uint32_t SecureRandomWord() {
  static std::uint32_t drawn = 0;
  ++drawn;
  if (drawn <= 3) return 0x78787878u;
  return drawn * 2654435761u;  // distinct for every draw of a run
}
