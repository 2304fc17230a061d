// The generator against the random bytes it consumes: the time of making passwords, against the
// time of reading the same number of words from the operating system's source the same way
// (one request per word), and against reading them in blocks of 64 words (what batching could
// at best save). Prints one line of counts and ratios:
//   passwords <n> words <n> generate_per_read <ratio> per_word_per_block <ratio>
// Run by bench/run.sh: bench_generate [passwords]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gen/password.h"
#include "gen/random.h"
#include "toolkit/exceptions.h"
#include "toolkit/text_utils.h"

#ifdef _WIN32
#include <windows.h>
#include <bcrypt.h>
#else
#include <sys/random.h>
#endif

namespace {
using Clock = std::chrono::steady_clock;

// Where the words read go, so that the reads are not optimised away.
volatile std::uint32_t sink;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// `words` words read in blocks of 64 words, one request per block.
std::uint32_t ReadInBlocks(std::size_t words) {
  std::uint32_t block[64];
  std::uint32_t mix = 0;
  for (std::size_t done = 0; done < words; done += 64) {
#ifdef _WIN32
    if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(block), sizeof block, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0)
      std::abort();
#else
    if (getrandom(block, sizeof block, 0) != static_cast<ssize_t>(sizeof block)) std::abort();
#endif
    mix ^= block[0];
  }
  WipeBytes(block, sizeof block);
  return mix;
}
}  // namespace

int main(int argc, char** argv) {
  const int passwords = argc > 1 ? std::atoi(argv[1]) : 100000;
  Randomize();
  double generate = 0;
  std::size_t total_length = 0;
  {
    const auto start = Clock::now();
    for (int i = 0; i < passwords; ++i) {
      std::string S;
      TWipeOnExit wipe(S);
      AppendPasswordCharacters(SystemRandomWords(), S, PasswordLength(SystemRandomWords(), i % 3));
      total_length += S.size();
    }
    generate = Seconds(start);
  }
  // One word for each length and one for each character.
  const std::size_t words = total_length + static_cast<std::size_t>(passwords);
  std::uint32_t mix = 0;
  const auto per_word_start = Clock::now();
  for (std::size_t i = 0; i < words; ++i) mix ^= SecureRandomWord();
  const double per_word = Seconds(per_word_start);
  const auto block_start = Clock::now();
  mix ^= ReadInBlocks(words);
  const double in_blocks = Seconds(block_start);
  sink = mix;
  std::printf("passwords %d words %zu generate_per_read %.3f per_word_per_block %.2f\n", passwords, words,
              generate / per_word, per_word / in_blocks);
}
