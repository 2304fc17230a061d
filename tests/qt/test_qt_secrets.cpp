// No copy of a replaced password that the program controls stays in its memory, on the real Qt
// widget set with the copy box ticked: once the next password replaces it, the very blocks that
// held the texts we handed to the field and to the clipboard hold it no more, and the whole
// readable memory of the process (freed blocks included) is searched for it in UTF-8 and UTF-16.
// Both look for every run of 8 characters of it, not only the whole: freeing a block lets the C
// library write its own pointers over the block's first bytes, and the rest of a copy still tells.
//
// What Qt keeps of its own: the field lays its text out from a private copy (QLineEdit replaces
// control characters in a detached copy of it), which it frees unwiped when the next text comes;
// that copy is sometimes still readable in freed memory afterwards, sometimes already
// overwritten. It is the one copy the search may find, and only in UTF-16.
//
// The same when the field goes, alone or with its window, holding a text the user changed: the
// field's own buffers (its text, which we never handed it, and the layout's copy of it) are
// checked as soon as the field has freed them, and the whole memory after, for the text as it
// was when the field went (where Qt's drawing of it may leave one piece of its own).
#include <fcntl.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/qt/qt_fixture.h"
#include "tests/qt/native_access.h"
#include "toolkit/text_utils.h"

namespace {

// The needle is kept masked, so that the search does not find the test's own copy of it.
constexpr unsigned char kMask = 0x5A;
// The length of the runs of the password searched for: long enough that no other text matches.
constexpr std::size_t kWindow = 8;

std::vector<unsigned char> Masked(const std::string& bytes) {
  std::vector<unsigned char> masked;
  for (char c : bytes) masked.push_back(static_cast<unsigned char>(c) ^ kMask);
  return masked;
}

std::vector<unsigned char> MaskedUtf16(const std::string& ascii) {
  std::vector<unsigned char> masked;
  for (char c : ascii) {
    masked.push_back(static_cast<unsigned char>(c) ^ kMask);
    masked.push_back(0 ^ kMask);
  }
  return masked;
}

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

using SecretsTest = QtWindowTest;

TEST_F(SecretsTest, TheNextPasswordLeavesNoCopyOfThePreviousOne) {
  QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(Form1->CheckBox1->Checked());
  Form1->RadioGroup1->SetItemIndex(2);  // 16 to 24 characters: long enough to be unique in memory
  ClickButton();
  std::string first = EditText();
  ASSERT_TRUE(IsPassword(first, 16, 24));
  const auto utf8 = Masked(first), utf16 = MaskedUtf16(first);
  WipeString(first);
  const Found before = SearchOwnMemory(utf8, utf16);
  EXPECT_GT(before.utf16, 0);  // the search finds the password while it is shown
  // The blocks of the texts we handed over: the field and the clipboard share them with us.
  const void* field_block = qobject_cast<QLineEdit*>(Native(*Form1->Edit1))->text().constData();
  const void* clipboard_block = QGuiApplication::clipboard()->mimeData()->text().constData();
  ASSERT_TRUE(StillHolds(field_block, utf16));
  ASSERT_TRUE(StillHolds(clipboard_block, utf16));
  // The next password, shorter, so that its blocks do not simply reuse (and overwrite) the freed
  // blocks of the previous one: first into the field, then onto the clipboard, each block
  // checked as soon as it is given up, before anything else can take it.
  Form1->Edit1->SetText("n3xtPw");
  EXPECT_FALSE(StillHolds(field_block, utf16)) << "the field's text was freed unwiped";
  Form1->Edit1->SelectAll();
  Form1->Edit1->CopyToClipboard();
  EXPECT_FALSE(StillHolds(clipboard_block, utf16)) << "the clipboard's text was freed unwiped";
  QCoreApplication::processEvents();
  const Found after = SearchOwnMemory(utf8, utf16);
  std::printf("copies of the previous password: while shown %d UTF-8 and %d UTF-16; after the next one %d and %d\n",
              before.utf8, before.utf16, after.utf8, after.utf16);
  EXPECT_EQ(after.utf8, 0);
#ifndef __SANITIZE_ADDRESS__
  // At most Qt's own layout copy, each of whose runs counts once. (Under AddressSanitizer freed
  // blocks are held back from reuse, so more of Qt's own freed copies stay readable there; the
  // blocks we handed over are checked above in every build.)
  EXPECT_LE(after.utf16, static_cast<int>(Windows(utf16, 2).size()));
#endif
}

TEST_F(SecretsTest, NoCopyOfTheFieldsTextStaysWhenItGoes) {
  for (const FieldGoing& going : kFieldGoings) {
    SCOPED_TRACE(going.name);
    if (Form1 == nullptr || Form1->Edit1 == nullptr) {
      FreeMainWindow();
      OpenMainWindow();
    }
    Form1->RadioGroup1->SetItemIndex(2);  // 16 to 24 characters: long enough to be unique in memory
    ClickButton();
    // A key typed at the end: the field's text is now in a buffer of its own, not the one we gave it.
    auto* line = qobject_cast<QLineEdit*>(Native(*Form1->Edit1));
    line->end(false);
    QTest::keyClick(line, Qt::Key_Q);
    std::string text = EditText();
    ASSERT_TRUE(text.size() >= 17 && text.back() == 'q') << text.size();
    const auto utf16 = MaskedUtf16(text);
    // What only the text as it is now holds: its last characters, the key's among them. (The
    // text before the key is in the layout's copy that the key replaced, as above.)
    std::string tail = text.substr(text.size() - kWindow);
    const auto tail8 = Masked(tail), tail16 = MaskedUtf16(tail);
    WipeString(tail);
    WipeString(text);
    // The field's own buffers, shared with the copies it hands out.
    const void* text_block = line->text().constData();
    const void* layout_block = line->displayText().constData();
    ASSERT_TRUE(StillHolds(text_block, utf16));
    ASSERT_TRUE(StillHolds(layout_block, utf16));
    ASSERT_NE(text_block, layout_block);
    going.go();
    EXPECT_FALSE(StillHolds(text_block, utf16)) << "the field's text was freed unwiped";
    EXPECT_FALSE(StillHolds(layout_block, utf16)) << "the layout's copy of the field's text was freed unwiped";
    QCoreApplication::processEvents();
    const Found after = SearchOwnMemory(tail8, tail16);
    std::printf("%s: copies of the field's text after it went: %d UTF-8 and %d UTF-16\n", going.name, after.utf8,
                after.utf16);
    EXPECT_EQ(after.utf8, 0) << "a copy of the field's text as it was when it went";
    // The UTF-16 copies are not counted: Qt frees a piece of its own each time it lays out and
    // draws the text shown (a freed block of the characters alone, without a string's header),
    // out of reach, and how often it draws depends on the machine's load (one such piece on a
    // quiet machine, eleven once beside the Windows tests). The field's own two buffers are
    // checked above, where they lay.
  }
}

}  // namespace
