// The Windows program's handler of last resort when the C++ runtime must terminate: it aborts
// at once. The runtime's default handler demangles the name of the exception's type and prints
// it to the standard error stream, which a GUI program does not have; linking it would bring a
// name demangler and the formatted-output library, about a tenth of the program file. main
// catches every exception, so this runs only when a noexcept function throws.
#include <cstdlib>

namespace __gnu_cxx {
// Replaces the runtime's default handler, which the runtime installs by this name.
[[noreturn]] void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
