// The leak check of the sanitizer builds, judging only the project's own allocations: linked into
// every program of such a build (tests, test tools and the program itself), it runs
// LeakSanitizer's check at exit in place of the sanitizer's own and fails the process only for a
// leak this build's code made.
//
// A leak is judged by where it was allocated: the first frame of its stack that is neither the
// sanitizer's allocator nor the C or C++ runtime (which allocate on behalf of their caller). When
// that frame lies in a file of this build (below the build folder holding the program), the leak
// is ours; when it lies in any other library, or in a module no longer known (one unloaded
// before the check), it is the system's, and is not counted: which graphics driver, fonts or
// D-Bus a machine loads, and whether they leak, is the machine's. A stack of runtime frames alone
// (the unwinder stops in a library built without frame pointers) is not ours either: our code
// keeps its frame pointers, so a block it allocates names it in the frame right above the
// allocator. A suppression list cannot make this choice: a suppression matches any frame of a
// stack, and our handlers run under the frames of Qt, GLib and Wayland, while an unloaded module
// matches no name at all. A block reachable only from another leaked block (an indirect leak)
// goes with that one.
//
// Modules stay loaded until the process ends (dlclose does nothing), so that the frames of a
// driver that the window system's plug-in closes again keep their module's name.
// LSAN_OPTIONS=leak_check_at_exit=1 brings back the sanitizer's own check besides this one,
// which then reports the system's leaks too.
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern "C" const char* __lsan_default_options() {
  // The module of each frame in braces at the end of its line, where the check reads it.
  return "leak_check_at_exit=0:stack_trace_format=\"    #%n %p %F %L {%m}\"";
}

extern "C" int dlclose(void*) { return 0; }

namespace {

namespace fs = std::filesystem;

/// The build folder the program lies in (the nearest folder above it with a CMakeCache.txt), or
/// the program file itself when it lies in none.
std::string BuildFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  for (fs::path folder = program.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
    if (fs::exists(folder / "CMakeCache.txt", error)) return folder.string() + "/";
  }
  return program.string();
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

/// Libraries that allocate on behalf of their caller: the sanitizer's allocator and the C and C++
/// runtime.
bool IsRuntime(std::string_view module) {
  const std::string_view name = module.substr(module.rfind('/') + 1);
  for (const std::string_view runtime :
       {"libasan.so", "libubsan.so", "liblsan.so", "libc.so", "libm.so", "libstdc++.so", "libgcc_s.so", "ld-linux"}) {
    if (StartsWith(name, runtime)) return true;
  }
  return false;
}

/// The module named at the end of a stack line, "" when there is none, "<null>" when unknown.
std::string_view FrameModule(std::string_view line) {
  if (line.empty() || line.back() != '}') return {};
  const size_t open = line.rfind(" {");
  if (open == std::string_view::npos) return {};
  return line.substr(open + 2, line.size() - open - 3);
}

struct Leak {
  std::string text;  // the report's lines of this leak
  bool direct = false;
  bool ours = false;
};

/// The leaks of a LeakSanitizer report, each judged.
std::vector<Leak> ReadLeaks(std::istream& report, const std::string& build) {
  std::vector<Leak> leaks;
  bool decided = false;
  for (std::string line; std::getline(report, line);) {
    const bool direct = StartsWith(line, "Direct leak of ");
    if (direct || StartsWith(line, "Indirect leak of ")) {
      leaks.push_back({line + "\n", direct, false});
      decided = false;
      continue;
    }
    if (leaks.empty() || line.empty() || StartsWith(line, "SUMMARY:")) continue;
    leaks.back().text += line + "\n";
    const std::string_view module = FrameModule(line);
    if (decided || module.empty() || IsRuntime(module)) continue;
    leaks.back().ours = StartsWith(module, build) || module == build;
    decided = true;
  }
  return leaks;
}

void Say(const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t written = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

[[gnu::noinline]] void JudgeLeaks() {
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  if (error) temporary = "/tmp";
  std::string folder = (temporary / "kvirlind-leaks-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    Say("LeakSanitizer: no folder for the leak report; checking every leak\n");
    if (__lsan_do_recoverable_leak_check() != 0) _exit(1);
    return;
  }
  const std::string prefix = folder + "/report";
  __sanitizer_set_report_path(prefix.c_str());
  const bool leaked = __lsan_do_recoverable_leak_check() != 0;
  __sanitizer_set_report_path("stderr");
  std::string report;
  for (const auto& file : fs::directory_iterator(folder, error)) {
    std::ifstream in(file.path());
    report += std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::remove_all(folder, error);
  if (!leaked) return;

  std::istringstream lines(report);
  std::string ours;
  int own_direct = 0;
  for (const Leak& leak : ReadLeaks(lines, BuildFolder())) {
    if (!leak.ours) continue;
    ours += leak.text + "\n";
    if (leak.direct) ++own_direct;
  }
  if (own_direct == 0) return;
  Say("=================================================================\n"
      "ERROR: LeakSanitizer: detected memory leaks made by this build's own code\n\n" +
      ours + "SUMMARY: LeakSanitizer: " + std::to_string(own_direct) +
      " direct leak(s) allocated by this build's code (leaks inside system libraries are not counted)\n");
  _exit(1);
}

/// Overwrites the stack below the caller: what earlier, deeper calls left there (a pointer to a
/// block since lost, among others) would otherwise lie in the unset slots of the check's frames,
/// where the sanitizer, which scans stacks for pointers, would take the block as still in use.
[[gnu::noinline]] void ClearStackBelow() {
  constexpr size_t kBytes = 256 * 1024;
  auto* area = static_cast<volatile char*>(__builtin_alloca(kBytes));
  for (size_t i = 0; i < kBytes; ++i) area[i] = 0;
}

void CheckOwnLeaks() {
  ClearStackBelow();
  JudgeLeaks();
}

// Registered before the program's own static objects are made, so that the check runs after
// their destructors, as the sanitizer's own would.
[[gnu::constructor(101)]] void RegisterCheck() { std::atexit(CheckOwnLeaks); }

}  // namespace
