// A program of the sanitizer builds that leaks on demand, for the test of their leak check
// (own_leaks.sh). Usage: leak_probe MODE LIBRARY, MODE one of
//   own             leaks a block of its own
//   own-in-callback leaks a block of its own in a function the library calls back
//   library         the library leaks a block, and stays loaded
//   closed          the library leaks a block and is closed before the program ends (which, in
//                   the sanitizer builds, keeps it loaded)
//   unloaded        the same, closed through the C library's own dlclose, which unloads it
//   none            leaks nothing
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string* volatile kept;

[[gnu::noinline]] void LeakOwnBlock() {
  kept = new std::string(200, 'x');
  kept = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: leak_probe MODE LIBRARY\n", stderr);
    return 2;
  }
  const std::string mode = argv[1];
  void* library = dlopen(argv[2], RTLD_NOW);
  if (library == nullptr) {
    std::fprintf(stderr, "leak_probe: %s\n", dlerror());
    return 2;
  }
  auto* leak = reinterpret_cast<void (*)()>(dlsym(library, "leaky_library_leak"));
  auto* call = reinterpret_cast<void (*)(void (*)())>(dlsym(library, "leaky_library_call"));
  if (leak == nullptr || call == nullptr) return 2;
  if (mode == "own") {
    LeakOwnBlock();
  } else if (mode == "own-in-callback") {
    call(LeakOwnBlock);
  } else if (mode == "library" || mode == "closed" || mode == "unloaded") {
    leak();
  } else if (mode != "none") {
    return 2;
  }
  if (mode == "closed" && dlclose(library) != 0) return 2;
  if (mode == "unloaded") {
    auto* unload = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
    if (unload == nullptr || unload(library) != 0) return 2;
  }
  return 0;
}
