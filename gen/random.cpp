// The draw rule over the secure source (portable part).
#include "gen/random.h"

#include <utility>

#include "gen/random_health.h"
#include "toolkit/exceptions.h"

namespace {
std::function<std::uint32_t()>& TestSource() {
  static std::function<std::uint32_t()> source;
  return source;
}

// Every word drawn in the run passes the health test, from whichever source it comes.
RepetitionCountTest& Health() {
  static RepetitionCountTest test;
  return test;
}
}  // namespace

void Randomize() {}

int Random(int n) {
  if (n <= 0) throw Exception("Random: the bound must be greater than 0");
  const std::uint32_t word = TestSource() ? TestSource()() : SecureRandomWord();
  Health().Check(word);
  return RandomBelow(word, n);
}

void SetRandomWordSourceForTesting(std::function<std::uint32_t()> source) {
  TestSource() = std::move(source);
  Health().Reset();  // another source: its words are not compared with the last one's
}
