// The draw rule over a source of words, and the program's source: the system's, health-tested.
#include "gen/random.h"

#include "gen/random_health.h"
#include "toolkit/exceptions.h"

namespace {

class SystemSource final : public RandomWords {
 public:
  std::uint32_t Word() override {
    const std::uint32_t word = SecureRandomWord();
    health_.Check(word);
    return word;
  }

 private:
  RepetitionCountTest health_;
};

}  // namespace

RandomWords& SystemRandomWords() {
  static SystemSource source;
  return source;
}

void Randomize() {}

int Random(RandomWords& source, int n) {
  if (n <= 0) throw Exception("Random: the bound must be greater than 0");
  return RandomBelow(source.Word(), n);
}
