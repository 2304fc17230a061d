// A library that leaks, standing in for a system library in the test of the sanitizer builds'
// leak check (own_leaks.sh): built like one, optimised and without frame pointers.
#include <cstdlib>
#include <cstring>

extern "C" {

void* volatile leaky_library_kept;

/// Allocates a block and loses it.
void leaky_library_leak() {
  void* block = std::malloc(128);
  if (block != nullptr) std::memset(block, 1, 128);
  leaky_library_kept = block;
  leaky_library_kept = nullptr;
}

/// Calls `function` back, as a system library calls its user's handlers.
void leaky_library_call(void (*function)()) {
  function();
  leaky_library_kept = nullptr;
}
}
