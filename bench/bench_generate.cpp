// How long one click's work takes: the length draw and the characters, from the real secure
// source. Run by hand: build/linux/bench/bench_generate [clicks]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gen/password.h"
#include "gen/random.h"
#include "toolkit/exceptions.h"
#include "toolkit/text_utils.h"

int main(int argc, char** argv) {
  const int clicks = argc > 1 ? std::atoi(argv[1]) : 200000;
  Randomize();
  for (int item = 0; item < 3; ++item) {
    std::size_t total_length = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < clicks; ++i) {
      std::string S;
      TWipeOnExit wipe(S);
      AppendPasswordCharacters(S, PasswordLength(item));
      total_length += S.size();
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::printf("item %d: %d passwords, mean length %.2f, %.3f us per password (%.1f ns per draw)\n", item, clicks,
                static_cast<double>(total_length) / clicks, took.count() / clicks,
                1000.0 * took.count() / static_cast<double>(total_length + static_cast<std::size_t>(clicks)));
  }
}
