// Searching this process's memory for a noted text on the Win32 widget set (under Wine): the whole
// readable memory of the process (heap blocks in use and freed, stacks, everything committed) is
// searched for it in UTF-8 and UTF-16. The search looks for every run of 8 characters of it, not
// only the whole: freeing a block lets the heap write its own pointers over the block's first
// bytes, and the rest of a copy still tells.
//
// Where a copy lies tells whose it is: the program's own strings are blocks of the C runtime's
// heap; the system's (the field's buffer, the clipboard's blocks) are blocks of the process's
// other heaps. While the password is shown, only the system may hold it. Once the next one is
// shown, the field's buffer and the clipboard's block (each found by where it lies) hold nothing
// of it, and neither do the program's heap and the rest of memory. What the search may still find
// is the system's own layout of the field's text: the edit control keeps Uniscribe's analysis of
// it, pieces of its characters in blocks of their own, and frees them as they are when the text
// changes, where nothing of ours can reach them. That is the one thing let be: in UTF-16, in a
// heap of the system, freed or taken again by the system.
//
// When the field goes, alone or with its window, its buffer (the edit control's movable local
// block, found by where the text lies while it is shown) holds nothing of the text once it is
// freed.
#include "tests/win32/password_memory.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/password_check.h"
#include "tests/win32/win_helpers.h"

namespace wintest {
namespace {

// The needles are kept masked, so that the search does not find the test's own copy of them.
constexpr unsigned char kMask = 0x5A;
// The length of the runs of the password searched for: long enough that no other text matches.
constexpr std::size_t kWindow = 8;
// The longest text noted: the longest password, 24 characters, and a few the user typed after it.
constexpr std::size_t kLongest = 32;
// The fewest characters noted: the longest password (a freed block of it keeps at least 8 of them
// past the links the heap writes over the first 16 bytes of a block it frees).
constexpr std::size_t kShortest = 24;

/// The runs of kWindow characters of a password, masked, as UTF-8 and as UTF-16 (little-endian).
/// In arrays of fixed size: making them takes no heap block that a freed copy may lie in.
/// Beside them the whole password in UTF-16, masked, to be compared where a block held it.
struct Needles {
  std::size_t count = 0;
  std::array<std::array<unsigned char, kWindow>, kLongest - kWindow + 1> utf8{};
  std::array<std::array<unsigned char, 2 * kWindow>, kLongest - kWindow + 1> utf16{};
  std::array<unsigned char, 2 * kLongest> whole16{};
  std::size_t length = 0;
};

/// The masked runs of the text in `field`, which must be the longest password (with a few
/// characters of the password alphabet typed after it, at most kLongest in all). The text
/// is read into a buffer on the stack, which is wiped: a string on the heap would take the same
/// size of block as the program's own copies and so could take the place of one freed unwiped,
/// hiding it.
::testing::AssertionResult MaskedRunsOfField(HWND field, Needles& needles) {
  std::array<wchar_t, 64> text{};
  const int length = GetWindowTextW(field, text.data(), static_cast<int>(text.size()));
  needles = Needles{};
  bool alphabet = true;
  for (int i = 0; i < length; ++i)
    alphabet =
        alphabet && text[i] < 128 && kPasswordAlphabet.find(static_cast<char>(text[i])) != std::string_view::npos;
  for (std::size_t at = 0; at + kWindow <= static_cast<std::size_t>(length) && needles.count < needles.utf8.size();
       ++at) {
    for (std::size_t k = 0; k < kWindow; ++k) {
      const auto c = static_cast<unsigned char>(text[at + k]);
      needles.utf8[needles.count][k] = c ^ kMask;
      needles.utf16[needles.count][2 * k] = c ^ kMask;
      needles.utf16[needles.count][2 * k + 1] = 0 ^ kMask;
    }
    ++needles.count;
  }
  for (std::size_t i = 0; i < kLongest && i < static_cast<std::size_t>(length); ++i) {
    needles.whole16[2 * i] = static_cast<unsigned char>(text[i]) ^ kMask;
    needles.whole16[2 * i + 1] = 0 ^ kMask;
  }
  needles.length = std::min(static_cast<std::size_t>(length), kLongest);
  SecureZeroMemory(text.data(), sizeof text);
  if (length < static_cast<int>(kShortest) || length > static_cast<int>(kLongest) || !alphabet)
    return ::testing::AssertionFailure() << "not the longest password (length " << length << ")";
  return ::testing::AssertionSuccess();
}

bool Readable(const MEMORY_BASIC_INFORMATION& region) {
  if (region.State != MEM_COMMIT || (region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) != 0) return false;
  switch (region.Protect & 0xFF) {
    case PAGE_READONLY:
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE_READ:
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY:
      return true;
    default:
      return false;
  }
}

/// Where the runs of the password were found: how many in each form, and the places of the first
/// ones, in fixed storage, so that the search allocates nothing while it reads the heap.
struct Place {
  std::uintptr_t at;
  bool utf16;
};
struct Found {
  int utf8 = 0;
  int utf16 = 0;
  std::size_t places = 0;
  std::array<Place, 1024> place{};
};

/// Searches every committed, readable page of this process for the masked runs, read in place.
/// One whole copy counts once for each of its runs.
void SearchOwnMemory(const Needles& needles, Found& found) {
  found = Found{};
  // Which bytes start a run: one pass over the memory checks only the runs that start there.
  std::array<bool, 256> starts{};
  for (std::size_t i = 0; i < needles.count; ++i) starts[needles.utf8[i][0] ^ kMask] = true;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  auto address = reinterpret_cast<std::uintptr_t>(system.lpMinimumApplicationAddress);
  const auto last = reinterpret_cast<std::uintptr_t>(system.lpMaximumApplicationAddress);
  MEMORY_BASIC_INFORMATION region;
  while (address < last && VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) != 0) {
    const auto* begin = static_cast<const unsigned char*>(region.BaseAddress);
    const auto* end = begin + region.RegionSize;
    address = reinterpret_cast<std::uintptr_t>(end);
    if (!Readable(region)) continue;
    auto matches = [end](const unsigned char* at, const auto& run) {
      if (static_cast<std::size_t>(end - at) < run.size()) return false;
      for (std::size_t k = 0; k < run.size(); ++k)
        if ((at[k] ^ kMask) != run[k]) return false;
      return true;
    };
    auto note = [&found](const unsigned char* at, bool utf16) {
      (utf16 ? found.utf16 : found.utf8) += 1;
      if (found.places < found.place.size())
        found.place[found.places++] = {reinterpret_cast<std::uintptr_t>(at), utf16};
    };
    for (const unsigned char* at = begin; at < end; ++at) {
      if (!starts[*at]) continue;
      for (std::size_t i = 0; i < needles.count; ++i) {
        if (matches(at, needles.utf8[i])) note(at, false);
        if (matches(at, needles.utf16[i])) note(at, true);
      }
    }
  }
}

/// Whose memory a place is in: a heap of the C runtime (the program's own strings), another heap
/// of the process (the system's), or none (a stack, a module's data, memory of its own); and the
/// heap block in use that holds it, if any.
enum class Owner { Program, System, Elsewhere };
struct Where {
  Owner owner = Owner::Elsewhere;
  std::uintptr_t block = 0, block_end = 0;  // the block in use; 0 when the place is in none
};

/// The heaps of the process as they are when it is made: the areas each one takes and the blocks
/// in use in them. HeapWalk does not list every free block (not those that Wine's
/// low-fragmentation heap keeps), so whatever lies in a heap's area outside its blocks in use
/// counts as free.
class HeapMap {
 public:
  HeapMap() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 8);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    const auto program_heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    auto walk = [&heaps](auto&& visit) {
      for (HANDLE heap : heaps) {
        if (!HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry)) visit(heap, entry);
        HeapUnlock(heap);
      }
    };
    // Counted first and stored in a second walk, so that storing changes no heap while it is
    // walked.
    std::size_t count = 0;
    walk([&count](HANDLE, const PROCESS_HEAP_ENTRY&) { ++count; });
    areas_.reserve(count + 1024);
    used_.reserve(count + 1024);
    walk([&](HANDLE heap, const PROCESS_HEAP_ENTRY& entry) {
      MEMORY_BASIC_INFORMATION region;
      if (VirtualQuery(entry.lpData, &region, sizeof region) != 0 && areas_.size() < areas_.capacity()) {
        const auto base = reinterpret_cast<std::uintptr_t>(region.AllocationBase);
        if (areas_.empty() || areas_.back().first != base) areas_.push_back({base, heap == program_heap});
      }
      const auto begin = reinterpret_cast<std::uintptr_t>(entry.lpData);
      const bool block = (entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE)) == 0;
      if (block && (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0 && used_.size() < used_.capacity())
        used_.push_back({begin, begin + entry.cbData});
    });
    std::sort(areas_.begin(), areas_.end());
    areas_.erase(std::unique(areas_.begin(), areas_.end()), areas_.end());
    std::sort(used_.begin(), used_.end());
  }

  Where Find(std::uintptr_t at) const {
    Where where;
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(reinterpret_cast<const void*>(at), &region, sizeof region) == 0) return where;
    const auto base = reinterpret_cast<std::uintptr_t>(region.AllocationBase);
    const auto area = std::lower_bound(areas_.begin(), areas_.end(), std::pair<std::uintptr_t, bool>{base, false});
    if (area == areas_.end() || area->first != base) return where;
    where.owner = area->second ? Owner::Program : Owner::System;
    const auto after = std::upper_bound(used_.begin(), used_.end(), std::pair{at, ~std::uintptr_t{0}});
    if (after != used_.begin() && at < (after - 1)->second) {
      where.block = (after - 1)->first;
      where.block_end = (after - 1)->second;
    }
    return where;
  }

 private:
  std::vector<std::pair<std::uintptr_t, bool>> areas_;           // allocation base; whether the C runtime's heap
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> used_;  // blocks in use: begin, end
};

std::string Describe(const Place& place, const Where& where) {
  const char* whose = where.owner == Owner::Program  ? "the program's heap (the C runtime's)"
                      : where.owner == Owner::System ? "a heap of the system"
                                                     : "no heap";
  char text[200];
  std::snprintf(text, sizeof text, "%s at %p, in %s, %s", place.utf16 ? "UTF-16" : "UTF-8",
                reinterpret_cast<const void*>(place.at), whose, where.block != 0 ? "in a block in use" : "freed");
  return text;
}

/// A text of up to 15 characters, as the field holds it, on the stack.
struct ShortText {
  std::array<wchar_t, 16> units{};
  int length = 0;
};

/// Whether the block in use at `where` holds `text` with its terminating zero before `at`: the
/// field's buffer, which holds its text from its start.
bool HoldsBefore(const Where& where, std::uintptr_t at, const ShortText& text) {
  const std::size_t bytes = 2 * (static_cast<std::size_t>(text.length) + 1);
  for (std::uintptr_t p = where.block; p + bytes <= at; ++p)
    if (std::memcmp(reinterpret_cast<const void*>(p), text.units.data(), bytes) == 0) return true;
  return false;
}

/// Whether 4 characters of the password in a row still lie at their own places in the block from
/// `block.first` to `block.second`, which held it from its start: the rest of a block that was
/// freed unwiped, even where the heap's links and a smaller block taken from its start have
/// overwritten the most of it.
bool StillInPlace(std::pair<std::uintptr_t, std::uintptr_t> block, const Needles& needles) {
  MEMORY_BASIC_INFORMATION region;
  if (block.first == 0 || VirtualQuery(reinterpret_cast<const void*>(block.first), &region, sizeof region) == 0 ||
      !Readable(region))
    return false;
  // The heap may have given back the pages of the freed block: read only what is still there.
  const std::uintptr_t region_end = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
  const auto* bytes = reinterpret_cast<const unsigned char*>(block.first);
  const std::size_t units =
      std::min<std::size_t>((std::min(block.second, region_end) - block.first) / 2, needles.length);
  std::size_t row = 0;
  for (std::size_t i = 0; i < units; ++i) {
    const bool same =
        (bytes[2 * i] ^ kMask) == needles.whole16[2 * i] && (bytes[2 * i + 1] ^ kMask) == needles.whole16[2 * i + 1];
    row = same ? row + 1 : 0;
    if (row == 4) return true;
  }
  return false;
}

/// The block of the text on the clipboard (CF_UNICODETEXT) as this process reads it: begin, end.
std::pair<std::uintptr_t, std::uintptr_t> ClipboardTextBlock() {
  std::pair<std::uintptr_t, std::uintptr_t> block{0, 0};
  if (!wintest::WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 10)) return block;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    block.first = reinterpret_cast<std::uintptr_t>(GlobalLock(data));
    block.second = block.first + GlobalSize(data);
    GlobalUnlock(data);
  }
  CloseClipboard();
  return block;
}

/// While it lives, looks into the clipboard's text block at the moment the clipboard is emptied:
/// the system sends its owner WM_DESTROYCLIPBOARD before it frees the blocks, so that what the
/// block holds then is what goes back to the heap, whatever the heap makes of it afterwards.
class EmptyingWatch {
 public:
  EmptyingWatch(HWND owner, std::pair<std::uintptr_t, std::uintptr_t> block, const Needles& needles)
      : owner_(owner), block_(block), needles_(needles) {
    current_ = this;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EmptyingWatch::Proc)));
  }
  EmptyingWatch(const EmptyingWatch&) = delete;
  EmptyingWatch& operator=(const EmptyingWatch&) = delete;
  ~EmptyingWatch() {
    SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    current_ = nullptr;
  }
  bool emptied = false;  // WM_DESTROYCLIPBOARD came
  bool held = false;     // the block still held the password then

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROYCLIPBOARD && current_ != nullptr) {
      current_->emptied = true;
      current_->held = current_->held || StillInPlace(current_->block_, current_->needles_);
    }
    return CallWindowProcW(current_ != nullptr ? current_->previous_ : DefWindowProcW, hwnd, message, wparam, lparam);
  }
  static inline EmptyingWatch* current_ = nullptr;
  HWND owner_;
  std::pair<std::uintptr_t, std::uintptr_t> block_;
  const Needles& needles_;
  WNDPROC previous_ = nullptr;
};

/// The field's buffer while it shows the password: the block in use in which the text begins,
/// a movable local block (the edit control keeps its text in one, LocalAlloc with LMEM_MOVEABLE;
/// the system's other copies are plain heap blocks), from the text's start to the block's end.
std::pair<std::uintptr_t, std::uintptr_t> FieldBuffer(const Found& shown, const HeapMap& heaps,
                                                      const Needles& needles) {
  for (std::size_t i = 0; i < shown.places; ++i) {
    const Place& place = shown.place[i];
    const Where where = heaps.Find(place.at);
    if (!place.utf16 || where.owner != Owner::System || where.block == 0) continue;
    if (!StillInPlace({place.at, where.block_end}, needles)) continue;  // not where the text begins
    const auto* text = reinterpret_cast<const void*>(place.at);
    const HLOCAL handle = LocalHandle(text);
    if (handle != nullptr && handle != text) return {place.at, where.block_end};
  }
  return {0, 0};
}

}  // namespace

struct PasswordMemory::State {
  Needles needles;
  std::string note_fault;  // why the noted text cannot be searched for, if it cannot
  Found shown, after;      // large: on the heap, not on the stack that is searched
  std::pair<std::uintptr_t, std::uintptr_t> clipboard_block{0, 0};
  std::pair<std::uintptr_t, std::uintptr_t> field_buffer{0, 0};
  std::optional<EmptyingWatch> watch;
};

PasswordMemory::PasswordMemory() : state_(std::make_unique<State>()) {}
PasswordMemory::~PasswordMemory() = default;

void PasswordMemory::Note(HWND field) {
  State& s = *state_;
  s.watch.reset();
  s.clipboard_block = s.field_buffer = {0, 0};
  const ::testing::AssertionResult noted = MaskedRunsOfField(field, s.needles);
  s.note_fault = noted ? "" : noted.message();
}

window::PasswordCopies PasswordMemory::WhileShown() {
  State& s = *state_;
  window::PasswordCopies copies;
  if (!s.note_fault.empty()) {
    copies.unwanted.push_back("nothing to search for: " + s.note_fault);
    return copies;
  }
  SearchOwnMemory(s.needles, s.shown);
  copies.runs = s.shown.utf8 + s.shown.utf16;
  // Asked for after the search, so that asking changes nothing the search sees.
  s.clipboard_block = ClipboardTextBlock();
  const HeapMap heaps;
  for (std::size_t i = 0; i < s.shown.places; ++i) {
    const Place& place = s.shown.place[i];
    const Where where = heaps.Find(place.at);
    if (where.owner != Owner::System) copies.unwanted.push_back("a copy: " + Describe(place, where));
    copies.on_clipboard =
        copies.on_clipboard || (place.at >= s.clipboard_block.first && place.at < s.clipboard_block.second);
  }
  s.field_buffer = FieldBuffer(s.shown, heaps, s.needles);
  // The clipboard's owner, while the copy box is ticked, is the program's application window.
  if (copies.on_clipboard) s.watch.emplace(GetClipboardOwner(), s.clipboard_block, s.needles);
  return copies;
}

window::PasswordCopies PasswordMemory::AfterReplaced(HWND field) {
  State& s = *state_;
  window::PasswordCopies copies;
  if (!s.note_fault.empty()) {
    copies.unwanted.push_back("nothing to search for: " + s.note_fault);
    return copies;
  }
  if (s.watch) {
    if (!s.watch->emptied) copies.unwanted.push_back("the next copy did not empty the clipboard");
    if (s.watch->held) copies.unwanted.push_back("the clipboard's block still held it when it was emptied");
    s.watch.reset();
  }
  ShortText next;
  next.length = GetWindowTextW(field, next.units.data(), static_cast<int>(next.units.size()));
  const auto& clipboard_block = s.clipboard_block;
  auto on_clipboard = [&clipboard_block](const Place& place) {
    return place.at >= clipboard_block.first && place.at < clipboard_block.second;
  };
  SearchOwnMemory(s.needles, s.after);
  copies.runs = s.after.utf8 + s.after.utf16;
  std::printf("runs of the previous password: while shown %d UTF-8 and %d UTF-16; after the next one %d and %d\n",
              s.shown.utf8, s.shown.utf16, s.after.utf8, s.after.utf16);
  const HeapMap heaps;
  int layout = 0;
  for (std::size_t i = 0; i < s.after.places; ++i) {
    const Place& place = s.after.place[i];
    const Where where = heaps.Find(place.at);
    const bool in_field = where.block != 0 && HoldsBefore(where, place.at, next);
    if (where.owner == Owner::System && place.utf16 && !in_field && !on_clipboard(place)) {
      ++layout;
      continue;
    }
    copies.unwanted.push_back("a copy: " + Describe(place, where) + (in_field ? ", behind the field's text" : "") +
                              (on_clipboard(place) ? ", where the clipboard held it" : ""));
  }
  if (static_cast<std::size_t>(s.after.utf8 + s.after.utf16) != s.after.places)
    copies.unwanted.push_back("more places than the search keeps");
  if (StillInPlace(s.clipboard_block, s.needles)) copies.unwanted.push_back("the clipboard's block was freed unwiped");
  std::printf("of them in the system's layout of the field's text as it was: %d\n", layout);
  SecureZeroMemory(next.units.data(), sizeof next.units);
  return copies;
}

window::PasswordCopies PasswordMemory::AfterFieldWent() {
  State& s = *state_;
  s.watch.reset();
  window::PasswordCopies copies;
  if (!s.note_fault.empty()) copies.unwanted.push_back("nothing to search for: " + s.note_fault);
  else if (s.field_buffer.first == 0) copies.unwanted.push_back("the search found no buffer of the field's");
  else if (StillInPlace(s.field_buffer, s.needles)) copies.unwanted.push_back("the field's buffer was freed unwiped");
  return copies;
}

}  // namespace wintest
