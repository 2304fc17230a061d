// Searching this process's memory for a noted text on the real Qt widget set: the very blocks
// that held the texts we handed to the field and to the clipboard are looked at where they lay,
// and the whole readable memory of the process (freed blocks included) is searched in UTF-8 and
// UTF-16. Both look for every run of 8 characters of it, not only the whole: freeing a block lets
// the C library write its own pointers over the block's first bytes, and the rest of a copy still
// tells.
//
// What Qt keeps of its own: the field lays its text out from a private copy (QLineEdit replaces
// control characters in a detached copy of it), which it frees unwiped when the next text comes;
// that copy is sometimes still readable in freed memory afterwards, sometimes already
// overwritten. It is the one copy the search may find once the text is replaced, and only in
// UTF-16.
//
// When the field goes, its own buffers (its text, which we never handed it once the user typed,
// and the layout's copy of it) are checked as soon as the field has freed them, and the whole
// memory after, for the text as it was when the field went. The UTF-16 copies are not counted
// there: Qt frees a piece of its own each time it lays out and draws the text shown (a freed
// block of the characters alone, without a string's header), out of reach, and how often it
// draws depends on the machine's load (one such piece on a quiet machine, eleven once beside the
// Windows tests).
#include "tests/qt/password_memory.h"
#include "tests/address_sanitizer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qttest {
namespace {

// The needle is kept masked, so that the search does not find the test's own copy of it.
constexpr unsigned char kMask = 0x5A;
// The length of the runs of the password searched for: long enough that no other text matches.
constexpr std::size_t kWindow = 8;

// The runs of kWindow characters of a masked needle whose characters take `width` bytes each.
std::vector<std::vector<unsigned char>> Windows(const std::vector<unsigned char>& needle, std::size_t width) {
  std::vector<std::vector<unsigned char>> windows;
  for (std::size_t at = 0; at + kWindow * width <= needle.size(); at += width)
    windows.emplace_back(needle.begin() + static_cast<std::ptrdiff_t>(at),
                         needle.begin() + static_cast<std::ptrdiff_t>(at + kWindow * width));
  return windows;
}

// How often runs of kWindow characters of the masked needles occur in the readable, writable
// memory of this process, read through /proc/self/mem so that freed blocks can be read without
// tripping AddressSanitizer. One whole copy counts once for each of its runs.
struct Found {
  int utf8 = 0;
  int utf16 = 0;
};

Found SearchOwnMemory(const std::vector<unsigned char>& utf8_needle, const std::vector<unsigned char>& utf16_needle) {
  const auto utf8 = Windows(utf8_needle, 1), utf16 = Windows(utf16_needle, 2);
  Found found;
  std::ifstream maps("/proc/self/maps");
  const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  std::vector<unsigned char> chunk;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, perms;
    fields >> range >> perms;
    if (perms.size() < 2 || perms[0] != 'r' || perms[1] != 'w') continue;
    if (line.find("[vvar]") != std::string::npos || line.find("[vsyscall]") != std::string::npos) continue;
    const auto dash = range.find('-');
    const std::uint64_t begin = std::stoull(range.substr(0, dash), nullptr, 16);
    const std::uint64_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
    // AddressSanitizer reserves terabytes of shadow memory: no heap of this test is that large.
    if (end - begin > (std::uint64_t{1} << 32)) continue;
    // In pieces of 1 MiB; each match is counted in the piece where it starts, and a piece
    // reaches a needle's length into the next so that no match is cut in two.
    const std::size_t overlap = 2 * kWindow;
    for (std::uint64_t at = begin; at < end;) {
      chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(end - at, 1 << 20)));
      const ssize_t got = pread(mem, chunk.data(), chunk.size(), static_cast<off_t>(at));
      if (got <= 0) break;
      const std::size_t size = static_cast<std::size_t>(got);
      const bool last = at + size >= end || size <= overlap;
      const std::size_t starts = last ? size : size - overlap;
      auto count = [&](const std::vector<unsigned char>& needle) {
        int n = 0;
        const auto first = static_cast<unsigned char>(needle[0] ^ kMask);
        for (const unsigned char* p = chunk.data();
             (p = static_cast<const unsigned char*>(
                  std::memchr(p, first, starts - static_cast<std::size_t>(p - chunk.data())))) != nullptr;
             ++p) {
          const auto i = static_cast<std::size_t>(p - chunk.data());
          if (i + needle.size() > size) break;
          std::size_t k = 1;
          while (k < needle.size() && (chunk[i + k] ^ kMask) == needle[k]) ++k;
          n += k == needle.size();
          if (i + 1 >= starts) break;
        }
        return n;
      };
      for (const auto& window : utf8) found.utf8 += count(window);
      for (const auto& window : utf16) found.utf16 += count(window);
      if (last) break;
      at += starts;
    }
  }
  std::fill(chunk.begin(), chunk.end(), 0);
  close(mem);
  return found;
}

// Whether the UTF-16 text at `address` (read through /proc/self/mem) still holds any run of
// kWindow characters of the masked UTF-16 needle in its place.
bool StillHolds(const void* address, const std::vector<unsigned char>& needle) {
  std::vector<unsigned char> bytes(needle.size());
  const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  const ssize_t got =
      pread(mem, bytes.data(), bytes.size(), static_cast<off_t>(reinterpret_cast<std::uintptr_t>(address)));
  close(mem);
  if (got != static_cast<ssize_t>(bytes.size())) return false;
  for (std::size_t at = 0; at + 2 * kWindow <= needle.size(); at += 2) {
    std::size_t k = 0;
    while (k < 2 * kWindow && (bytes[at + k] ^ kMask) == needle[at + k]) ++k;
    if (k == 2 * kWindow) return true;
  }
  return false;
}

}  // namespace

struct PasswordMemory::State {
  std::vector<unsigned char> utf8, utf16;    // the whole text, masked
  std::vector<unsigned char> tail8, tail16;  // its last kWindow characters, masked
  const void* text_block = nullptr;          // the field's text
  const void* layout_block = nullptr;        // the field's layout copy of it
  const void* clipboard_block = nullptr;     // the clipboard's text, when it is the same
};

PasswordMemory::PasswordMemory() : state_(std::make_unique<State>()) {}
PasswordMemory::~PasswordMemory() = default;

void PasswordMemory::Note(QLineEdit& field) {
  State& s = *state_;
  s = State{};
  // Masked straight from the field's own text (shared, not copied): its characters are ASCII.
  const QString text = field.text();
  const auto tail_from = text.size() - std::min<qsizetype>(text.size(), static_cast<qsizetype>(kWindow));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i].unicode() & 0x7F);
    for (auto* needle : {&s.utf8, i >= tail_from ? &s.tail8 : nullptr})
      if (needle != nullptr) needle->push_back(c ^ kMask);
    for (auto* needle : {&s.utf16, i >= tail_from ? &s.tail16 : nullptr})
      if (needle != nullptr) {
        needle->push_back(c ^ kMask);
        needle->push_back(0 ^ kMask);
      }
  }
  // The blocks the field and the clipboard share with the copies they hand out.
  s.text_block = field.text().constData();
  s.layout_block = field.displayText().constData();
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (mime != nullptr && mime->hasText() && mime->text() == field.text()) s.clipboard_block = mime->text().constData();
}

window::PasswordCopies PasswordMemory::WhileShown() {
  State& s = *state_;
  window::PasswordCopies copies;
  const Found found = SearchOwnMemory(s.utf8, s.utf16);
  copies.runs = found.utf8 + found.utf16;
  copies.on_clipboard = s.clipboard_block != nullptr && StillHolds(s.clipboard_block, s.utf16);
  if (!StillHolds(s.text_block, s.utf16)) copies.unwanted.push_back("the field's text is not where it was noted");
  if (!StillHolds(s.layout_block, s.utf16)) copies.unwanted.push_back("the layout's copy is not where it was noted");
  if (s.text_block == s.layout_block) copies.unwanted.push_back("the field's text and its layout copy share a block");
  return copies;
}

window::PasswordCopies PasswordMemory::AfterReplaced() {
  State& s = *state_;
  window::PasswordCopies copies;
  if (StillHolds(s.text_block, s.utf16)) copies.unwanted.push_back("the field's text was freed unwiped");
  if (s.clipboard_block != nullptr && StillHolds(s.clipboard_block, s.utf16))
    copies.unwanted.push_back("the clipboard's text was freed unwiped");
  QCoreApplication::processEvents();
  const Found found = SearchOwnMemory(s.utf8, s.utf16);
  copies.runs = found.utf8 + found.utf16;
  std::printf("copies of the previous password after the next one: %d UTF-8 and %d UTF-16\n", found.utf8, found.utf16);
  if (found.utf8 > 0) copies.unwanted.push_back(std::to_string(found.utf8) + " runs of it in UTF-8");
  // At most Qt's own layout copy, each of whose runs counts once. (Under AddressSanitizer freed
  // blocks are held back from reuse, so more of Qt's own freed copies stay readable there; the
  // blocks we handed over are checked above in every build.)
  const int layout_runs = static_cast<int>(Windows(s.utf16, 2).size());
  if (!kUnderAddressSanitizer && found.utf16 > layout_runs)
    copies.unwanted.push_back(std::to_string(found.utf16) + " runs of it in UTF-16, more than Qt's own layout copy (" +
                              std::to_string(layout_runs) + ")");
  return copies;
}

window::PasswordCopies PasswordMemory::AfterFieldWent() {
  State& s = *state_;
  window::PasswordCopies copies;
  if (StillHolds(s.text_block, s.utf16)) copies.unwanted.push_back("the field's text was freed unwiped");
  if (StillHolds(s.layout_block, s.utf16))
    copies.unwanted.push_back("the layout's copy of the field's text was freed unwiped");
  QCoreApplication::processEvents();
  const Found found = SearchOwnMemory(s.tail8, s.tail16);
  copies.runs = found.utf8 + found.utf16;
  std::printf("copies of the field's text after it went: %d UTF-8 and %d UTF-16\n", found.utf8, found.utf16);
  if (found.utf8 > 0)
    copies.unwanted.push_back(std::to_string(found.utf8) + " runs in UTF-8 of the field's text as it was when it went");
  return copies;
}

}  // namespace qttest
