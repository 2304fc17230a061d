// The health test of the secure source: a repetition count test on its words as they are drawn.
#pragma once

#include <cstdint>

/// Watches the words of a source one after another. A source that gives the same 32-bit word
/// kLimit times in a row is failing, whatever it says: a constant or zero source, a device stuck
/// on one value. From a sound source a word equals the one before with probability 2^-32, so a
/// run of three (two repeats) is a false alarm once in 2^64 draws; a stuck source fails at its
/// third word, before a whole password is drawn from it.
///
/// Only the last word is kept, for the comparison with the next one; it is wiped when the test
/// fails, when it is reset and when the test ends.
class RepetitionCountTest {
 public:
  static constexpr int kLimit = 3;

  RepetitionCountTest() = default;
  RepetitionCountTest(const RepetitionCountTest&) = delete;
  RepetitionCountTest& operator=(const RepetitionCountTest&) = delete;
  ~RepetitionCountTest() { Reset(); }

  /// Takes the next word. Throws EOSError when it makes kLimit equal words in a row; the count
  /// then starts over, so that a source that is sound again passes from its next word on.
  void Check(std::uint32_t word);

  /// Forgets the words seen so far (the kept one is wiped).
  void Reset() noexcept;

 private:
  std::uint32_t last_ = 0;
  int run_ = 0;
};
