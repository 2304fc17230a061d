// Tests only: a getrandom(2) that fails on demand, in front of the system's, as a broken system's
// would. The real program loads it with LD_PRELOAD; a window test links it, and its getrandom
// comes before the C library's. At every call it reads the environment variable
// KVIRLIND_GETRANDOM_FAULT: the mode itself, or, starting with '/', a file whose first word is the
// mode (so that a script switches a running program). The mode chooses what happens:
//   eio, enosys   fail with that error
//   eintr         fail with EINTR, for ever
//   eintr3        fail with EINTR three times before each real answer (a signal arriving often)
//   zero          answer 0 bytes, for ever
//   onebyte       answer one real byte at a time
//   constant      succeed, with every byte the same (a stuck source: constant words)
//   stream        succeed with the bytes of a fixed stream, from its start again at every change of
//                 mode (so that two clicks in this mode draw the same words)
//   streambytes   the same stream, one byte at a time
//   marked        succeed, with two marker words by turns (never the same word twice in a row,
//                 so that the program's health test passes them)
// anything else, or no file, passes the call to the system's getrandom.
//
// Once the marked mode has answered, the library searches the process's memory for the marker
// words when the process ends: from its own destructor, which runs after the program's (its exit
// handlers and static objects), while the memory is still there. What the program keeps of its
// source (the health test's last word) must be gone by then. The count goes to the file named by
// KVIRLIND_GETRANDOM_EXIT_REPORT, beside the count of a control word the library itself keeps in
// writable memory, which shows that the search reads such memory at all.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The marker words and the control word, kept masked, so that the search does not find the
// library's own copies of them. Each is odd (no aligned pointer's low half) and its high byte is
// neither 0x00 nor 0xFF (no small number, no opaque pixel).
constexpr std::uint32_t kMask = 0x5A5A5A5A;
constexpr std::uint32_t kMaskedMarkers[2] = {0xC3A7E15Bu ^ kMask, 0x9D2B46E7u ^ kMask};
constexpr std::uint32_t kMaskedControl = 0xB4619C2Du ^ kMask;

// Whether the marked mode has answered; the control word, unmasked, set at the same time.
bool marked_answered = false;
volatile std::uint32_t control_word = 0;

using GetRandom = ssize_t (*)(void*, size_t, unsigned int);

// The mode, or "" (plain system calls: no allocation, no stdio).
void ReadMode(char (&mode)[16]) {
  mode[0] = '\0';
  const char* setting = std::getenv("KVIRLIND_GETRANDOM_FAULT");
  if (setting == nullptr) return;
  if (setting[0] != '/') {
    std::strncpy(mode, setting, sizeof mode - 1);
    mode[sizeof mode - 1] = '\0';
    return;
  }
  const int fd = open(setting, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t n = read(fd, mode, sizeof mode - 1);
  close(fd);
  mode[n > 0 ? n : 0] = '\0';
  for (char& c : mode)
    if (c == '\n' || c == ' ') c = '\0';
}

/// Byte `index` of the fixed stream: the bytes of splitmix64's outputs, which repeat no word.
unsigned char StreamByte(unsigned long long index) {
  unsigned long long z = (index / 8 + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return static_cast<unsigned char>(z >> (8 * (index % 8)));
}

}  // namespace

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
  static const auto system_getrandom = reinterpret_cast<GetRandom>(dlsym(RTLD_NEXT, "getrandom"));
  char mode[16];
  ReadMode(mode);
  if (std::strcmp(mode, "eio") == 0) return errno = EIO, -1;
  if (std::strcmp(mode, "enosys") == 0) return errno = ENOSYS, -1;
  if (std::strcmp(mode, "eintr") == 0) return errno = EINTR, -1;
  static int interrupted = 0;
  if (std::strcmp(mode, "eintr3") == 0 && interrupted < 3) return ++interrupted, errno = EINTR, -1;
  interrupted = 0;
  if (std::strcmp(mode, "constant") == 0) {
    std::memset(buffer, 'x', length);
    return static_cast<ssize_t>(length);
  }
  if (std::strcmp(mode, "marked") == 0) {
    static unsigned turn = 0;  // which marker the next word is
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (size_t i = 0; i < length; ++i) {
      const std::uint32_t word = kMaskedMarkers[(turn + i / 4) % 2] ^ kMask;
      bytes[i] = static_cast<unsigned char>(word >> (8 * (i % 4)));
    }
    turn += static_cast<unsigned>((length + 3) / 4);
    marked_answered = true;
    control_word = kMaskedControl ^ kMask;
    return static_cast<ssize_t>(length);
  }
  if (std::strcmp(mode, "zero") == 0) return 0;
  static char last_mode[16] = "";
  static unsigned long long position = 0;
  if (std::strcmp(mode, last_mode) != 0) {
    std::memcpy(last_mode, mode, sizeof last_mode);
    position = 0;
  }
  const bool bytes = std::strcmp(mode, "streambytes") == 0;
  if (bytes || std::strcmp(mode, "stream") == 0) {
    if (bytes && length > 1) length = 1;
    for (size_t i = 0; i < length; ++i) static_cast<unsigned char*>(buffer)[i] = StreamByte(position++);
    return static_cast<ssize_t>(length);
  }
  if (std::strcmp(mode, "onebyte") == 0 && length > 1) length = 1;
  return system_getrandom(buffer, length, flags);
}

namespace {

// How many aligned 4-byte places of the process's writable memory hold `masked` ^ kMask, read
// through /proc/self/mem, outside the main thread's stack: the frames of the calls that are over
// keep whatever they held, and nothing is kept there on purpose. Plain system calls only.
struct Counts {
  long markers = 0;
  long control = 0;
};

bool ParseHex(const char*& p, std::uint64_t& value) {
  value = 0;
  const char* start = p;
  for (;; ++p) {
    const char c = *p;
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) break;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return p != start;
}

void CountInRange(int mem, std::uint64_t begin, std::uint64_t end, Counts& counts) {
  // On the stack, which is not searched: a buffer in writable memory would be read into itself.
  std::uint32_t chunk[1 << 12];
  const std::uint32_t markers[2] = {kMaskedMarkers[0] ^ kMask, kMaskedMarkers[1] ^ kMask};
  const std::uint32_t control = kMaskedControl ^ kMask;
  for (std::uint64_t at = begin; at < end;) {
    const std::uint64_t want = end - at < sizeof chunk ? end - at : sizeof chunk;
    const ssize_t got = pread(mem, chunk, static_cast<size_t>(want), static_cast<off_t>(at));
    if (got <= 0) return;
    const std::size_t words = static_cast<std::size_t>(got) / 4;
    for (std::size_t i = 0; i < words; ++i) {
      if (chunk[i] == markers[0] || chunk[i] == markers[1]) ++counts.markers;
      if (chunk[i] == control) ++counts.control;
    }
    at += static_cast<std::uint64_t>(got);
  }
}

__attribute__((destructor)) void SearchAtExit() {
  if (!marked_answered) return;
  const char* report = std::getenv("KVIRLIND_GETRANDOM_EXIT_REPORT");
  if (report == nullptr) return;
  const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (maps < 0 || mem < 0) return;
  // The whole of /proc/self/maps, then one line at a time.
  static char text[1 << 20];
  std::size_t size = 0;
  for (ssize_t n; size < sizeof text - 1 && (n = read(maps, text + size, sizeof text - 1 - size)) > 0;)
    size += static_cast<std::size_t>(n);
  text[size] = '\0';
  close(maps);
  Counts counts;
  for (char* line = text; *line != '\0';) {
    char* next = std::strchr(line, '\n');
    if (next != nullptr) *next = '\0';
    const char* p = line;
    std::uint64_t begin = 0, end = 0;
    const bool parsed = ParseHex(p, begin) && *p++ == '-' && ParseHex(p, end) && *p++ == ' ';
    const bool writable = parsed && p[0] == 'r' && p[1] == 'w';
    const bool skipped = std::strstr(line, "[stack]") != nullptr || std::strstr(line, "[vvar]") != nullptr ||
                         std::strstr(line, "[vsyscall]") != nullptr;
    // AddressSanitizer reserves terabytes of shadow memory: no heap of the program is that large.
    if (writable && !skipped && end - begin < (std::uint64_t{1} << 32)) CountInRange(mem, begin, end, counts);
    if (next == nullptr) break;
    line = next + 1;
  }
  close(mem);
  const int out = open(report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "markers %ld control %ld\n", counts.markers, counts.control);
  if (n > 0) (void)!write(out, line, static_cast<size_t>(n));
  close(out);
}

}  // namespace
