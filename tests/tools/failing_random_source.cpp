// For test builds of the program: a secure random source that never yields a word, so that
// every click fails the way a refusing operating-system source would.
#include "gen/random.h"
#include "toolkit/exceptions.h"

std::uint32_t SecureRandomWord() { throw EOSError("The secure random source gave no data"); }
