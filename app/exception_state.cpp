// The C++ runtime's record of the exceptions being handled, as the Windows program keeps it.
// The runtime keeps one record per thread and reaches it through __cxa_get_globals; its own
// version keeps the record in a thread-local variable, which with the 32-bit compiler means
// libgcc's emulated thread-local storage (emutls, 2 KB of the program file). The program runs
// its C++ code on one thread (its statics are initialised without locks for the same reason),
// so one record serves. Its layout is the one the C++ ABI gives it.
#include <cxxabi.h>

namespace __cxxabiv1 {

struct __cxa_eh_globals {
  void* caughtExceptions;  // the runtime's __cxa_exception: the one caught last, linked to the others
  unsigned int uncaughtExceptions;
};

namespace {
__cxa_eh_globals the_globals;
}  // namespace

__cxa_eh_globals* __cxa_get_globals() noexcept { return &the_globals; }
__cxa_eh_globals* __cxa_get_globals_fast() noexcept { return &the_globals; }

}  // namespace __cxxabiv1
