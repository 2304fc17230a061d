// The repetition count test on the source's words.
#include "gen/random_health.h"

#include "toolkit/exceptions.h"

void RepetitionCountTest::Check(std::uint32_t word) {
  if (run_ > 0 && word == last_) {
    if (++run_ < kLimit) return;
    Reset();
    throw EOSError("The secure random source repeats itself: it gave the same word three times in a row");
  }
  last_ = word;
  run_ = 1;
}

void RepetitionCountTest::Reset() noexcept {
  // Through a volatile reference, so that the compiler keeps the store although nothing reads
  // the word afterwards.
  *static_cast<volatile std::uint32_t*>(&last_) = 0;
  run_ = 0;
}
