// No copy of a replaced password stays in the memory of the process, on the real Win32 widget set
// (under Wine), with the copy box ticked and not: the whole readable memory of the process (heap
// blocks in use and freed, stacks, everything committed) is searched for the password in UTF-8
// and UTF-16, while it is shown and once the next one has replaced it. The search looks for every
// run of 8 characters of it, not only the whole: freeing a block lets the heap write its own
// pointers over the block's first bytes, and the rest of a copy still tells.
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
// block, found by where the text lies while it is shown) holds nothing of the password once it is
// freed.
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

#include "tests/win32/win32_fixture.h"
#include "tests/win32/win_helpers.h"

namespace {

// The needles are kept masked, so that the search does not find the test's own copy of them.
constexpr unsigned char kMask = 0x5A;
// The length of the runs of the password searched for: long enough that no other text matches.
constexpr std::size_t kWindow = 8;
constexpr std::size_t kLongest = 24;

/// The runs of kWindow characters of a password, masked, as UTF-8 and as UTF-16 (little-endian).
/// In arrays of fixed size: making them takes no heap block that a freed copy may lie in.
/// Beside them the whole password in UTF-16, masked, to be compared where a block held it.
struct Needles {
  std::size_t count = 0;
  std::array<std::array<unsigned char, kWindow>, kLongest - kWindow + 1> utf8{};
  std::array<std::array<unsigned char, 2 * kWindow>, kLongest - kWindow + 1> utf16{};
  std::array<unsigned char, 2 * kLongest> whole16{};
};

/// The masked runs of the password in `field`, which must be one of 24 characters. The text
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
  SecureZeroMemory(text.data(), sizeof text);
  if (length != static_cast<int>(kLongest) || !alphabet)
    return ::testing::AssertionFailure() << "not a password of 24 characters (length " << length << ")";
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
  const std::size_t units = std::min<std::size_t>((std::min(block.second, region_end) - block.first) / 2, kLongest);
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

class SecretsTest : public Win32WindowTest {
 protected:
  /// Clicks in the third range until the field shows a password of the longest length, then
  /// takes its masked runs and searches this process's memory for them.
  void ShowTheLongestPassword(Needles& needles, Found& found) {
    HWND field = Native(*Form1->Edit1);
    ChooseItem(2);
    for (int click = 0; click < 500 && GetWindowTextLengthW(field) != static_cast<int>(kLongest); ++click)
      ClickButton();
    ASSERT_TRUE(MaskedRunsOfField(field, needles));
    SearchOwnMemory(needles, found);
  }

  // The longest password there is, 24 characters (clicked for until one comes): a freed block of
  // it keeps at least 8 of them past the links the heap writes over the first 16 bytes of a block
  // it frees. Then the next one, of 6 to 8 characters: its blocks do not simply reuse (and
  // overwrite) those that held the first, and the field's buffer, which keeps its size, would
  // still hold the end of the first behind it.
  void MakeTwoPasswordsAndSearchForTheFirst(bool ticked) {
    static Found shown, after;  // large: not on the stack that is searched
    HWND field = Native(*Form1->Edit1);
    Needles needles;
    ShowTheLongestPassword(needles, shown);
    if (HasFatalFailure()) return;
    // Asked for after the search, so that asking changes nothing the search sees.
    const auto clipboard_block = ticked ? ClipboardTextBlock() : std::pair<std::uintptr_t, std::uintptr_t>{};
    auto on_clipboard = [&clipboard_block](const Place& place) {
      return place.at >= clipboard_block.first && place.at < clipboard_block.second;
    };
    EXPECT_GT(shown.utf16, 0) << "the search does not find the password in the field";
    {
      const HeapMap heaps;
      bool found_on_clipboard = false;
      for (std::size_t i = 0; i < shown.places; ++i) {
        const Where where = heaps.Find(shown.place[i].at);
        if (where.owner != Owner::System)
          ADD_FAILURE() << "while the password is shown, a copy of it: " << Describe(shown.place[i], where);
        found_on_clipboard = found_on_clipboard || on_clipboard(shown.place[i]);
      }
      EXPECT_EQ(found_on_clipboard, ticked) << "the search does not find the password on the clipboard";
    }

    ChooseItem(0);
    {
      // The clipboard's owner, while the copy box is ticked, is the program's application window.
      std::optional<EmptyingWatch> watch;
      if (ticked) watch.emplace(GetClipboardOwner(), clipboard_block, needles);
      ClickButton();
      if (ticked) {
        EXPECT_TRUE(watch->emptied) << "the next copy did not empty the clipboard";
        EXPECT_FALSE(watch->held) << "the clipboard's block still held the previous password when it was emptied";
      }
    }
    ShortText next;
    next.length = GetWindowTextW(field, next.units.data(), static_cast<int>(next.units.size()));
    EXPECT_TRUE(next.length >= 6 && next.length <= 8) << next.length;
    SearchOwnMemory(needles, after);
    std::printf("runs of the previous password: while shown %d UTF-8 and %d UTF-16; after the next one %d and %d\n",
                shown.utf8, shown.utf16, after.utf8, after.utf16);
    const HeapMap heaps;
    int layout = 0;
    for (std::size_t i = 0; i < after.places; ++i) {
      const Place& place = after.place[i];
      const Where where = heaps.Find(place.at);
      const bool in_field = where.block != 0 && HoldsBefore(where, place.at, next);
      if (where.owner == Owner::System && place.utf16 && !in_field && !on_clipboard(place)) {
        ++layout;
        continue;
      }
      ADD_FAILURE() << "after the next password, a copy of the previous one: " << Describe(place, where)
                    << (in_field ? ", behind the field's text" : "")
                    << (on_clipboard(place) ? ", where the clipboard held it" : "");
    }
    EXPECT_EQ(static_cast<std::size_t>(after.utf8 + after.utf16), after.places) << "more places than the test keeps";
    EXPECT_FALSE(StillInPlace(clipboard_block, needles)) << "the clipboard's block was freed unwiped";
    std::printf("of them in the system's layout of the field's text as it was: %d\n", layout);
    SecureZeroMemory(next.units.data(), sizeof next.units);
  }
};

// Three times. The clipboard's block of the previous password is looked at as the clipboard is
// emptied, before it is freed (afterwards, it is often taken again and overwritten before the
// search, which alone would miss it being freed unwiped on some runs).
TEST_F(SecretsTest, TheNextPasswordLeavesNoCopyOfThePreviousOneWithTheCopyBoxTicked) {
  TickCopyBox();
  ASSERT_TRUE(Form1->CheckBox1->Checked());
  for (int time = 0; time < 3 && !HasFailure(); ++time) MakeTwoPasswordsAndSearchForTheFirst(true);
}

TEST_F(SecretsTest, TheNextPasswordLeavesNoCopyOfThePreviousOneInTheFieldAlone) {
  ASSERT_FALSE(Form1->CheckBox1->Checked());
  MakeTwoPasswordsAndSearchForTheFirst(false);
}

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

TEST_F(SecretsTest, TheFieldsBufferHoldsNothingOfThePasswordOnceItGoes) {
  static Found shown;  // large: not on the stack that is searched
  for (const FieldGoing& going : kFieldGoings) {
    SCOPED_TRACE(going.name);
    if (Form1 == nullptr || Form1->Edit1 == nullptr) {
      FreeMainWindow();
      OpenMainWindow();
    }
    Needles needles;
    ShowTheLongestPassword(needles, shown);
    if (HasFatalFailure()) return;
    std::pair<std::uintptr_t, std::uintptr_t> buffer;
    {
      const HeapMap heaps;
      buffer = FieldBuffer(shown, heaps, needles);
    }
    ASSERT_NE(buffer.first, 0u) << "the search does not find the field's buffer";
    going.go();
    EXPECT_FALSE(StillInPlace(buffer, needles)) << "the field's buffer was freed unwiped";
  }
}

/// While it lives, this program's own import of `function` from `dll` calls `replacement`: the
/// widget set is linked into this program, so that its calls of the system go through this
/// program's import table. For a failure of the system that no real part shows on demand.
class ImportReplaced {
 public:
  ImportReplaced(const char* dll, const char* function, void* replacement) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
         ++module) {
      if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), dll) != 0) continue;
      auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
      auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
      for (; name->u1.AddressOfData != 0; ++name, ++slot) {
        if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
        const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) != 0) continue;
        slot_ = &slot->u1.Function;
        DWORD protection = 0;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
        original_ = reinterpret_cast<void*>(*slot_);
        *slot_ = reinterpret_cast<ULONG_PTR>(replacement);
        VirtualProtect(slot_, sizeof *slot_, protection, &protection);
        return;
      }
    }
  }
  ImportReplaced(const ImportReplaced&) = delete;
  ImportReplaced& operator=(const ImportReplaced&) = delete;
  ~ImportReplaced() {
    if (slot_ == nullptr) return;
    DWORD protection = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    *slot_ = reinterpret_cast<ULONG_PTR>(original_);
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
  }
  bool replaced() const { return slot_ != nullptr; }
  void* original() const { return original_; }

 private:
  ULONG_PTR* slot_ = nullptr;
  void* original_ = nullptr;
};

/// The system refusing the clipboard's text block, and what that block holds as it is freed.
namespace refusal {
HANDLE(WINAPI* set_data)(UINT, HANDLE) = nullptr;
HGLOBAL(WINAPI* free_block)(HGLOBAL) = nullptr;
HANDLE refused = nullptr;
bool freed = false;
bool held = false;  // a byte of it not zero when it was freed

HANDLE WINAPI RefuseText(UINT format, HANDLE data) {
  if (format != CF_UNICODETEXT) return set_data(format, data);
  refused = data;
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

HGLOBAL WINAPI WatchFree(HGLOBAL block) {
  if (block != nullptr && block == refused) {
    freed = true;
    if (const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block))) {
      held = std::any_of(bytes, bytes + GlobalSize(block), [](unsigned char byte) { return byte != 0; });
      GlobalUnlock(block);
    }
  }
  return free_block(block);
}
}  // namespace refusal

// The system refusing the text block of a copy (SetClipboardData failing) cannot be had on demand
// from outside under Wine: whatever makes it refuse stops the clipboard from opening first. So
// this program's own imports of SetClipboardData and GlobalFree stand in: the first refuses the
// text, the second looks at the refused block as it goes back to the system.
TEST_F(SecretsTest, ATextBlockTheSystemRefusesIsWipedBeforeItIsFreed) {
  TickCopyBox();
  refusal::refused = nullptr;
  refusal::freed = refusal::held = false;
  {
    ImportReplaced set_data("user32.dll", "SetClipboardData", reinterpret_cast<void*>(&refusal::RefuseText));
    ImportReplaced free_block("kernel32.dll", "GlobalFree", reinterpret_cast<void*>(&refusal::WatchFree));
    ASSERT_TRUE(set_data.replaced() && free_block.replaced())
        << "this program imports no SetClipboardData or GlobalFree";
    refusal::set_data = reinterpret_cast<HANDLE(WINAPI*)(UINT, HANDLE)>(set_data.original());
    refusal::free_block = reinterpret_cast<HGLOBAL(WINAPI*)(HGLOBAL)>(free_block.original());
    ClickButton();
  }
  EXPECT_NE(refusal::refused, nullptr) << "the copy handed the clipboard no text block";
  EXPECT_TRUE(refusal::freed) << "the refused block was not given back";
  EXPECT_FALSE(refusal::held) << "the refused block still held the password when it was freed";
  EXPECT_TRUE(IsPassword(EditText(), 6, 8)) << "the password stays in the field";
}

}  // namespace
