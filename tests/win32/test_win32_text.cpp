// Text conversion of the Win32 widget set, without a window: UTF-8 to UTF-16 and back, invalid
// input replaced rather than dropped, and the UTF-16 view the position helpers read.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/text_utils.h"
#include "toolkit/win32/win32_text.h"

namespace {

struct Row {
  const char* name;
  std::string utf8;
  std::wstring utf16;
};

const Row kRows[] = {
    {"ASCII", "Pa55word", L"Pa55word"},
    {"Cyrillic", "\xD0\x9A\xD0\xB2\xD0\xB8\xD1\x80\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB4",
     L"\u041A\u0432\u0438\u0440\u043B\u0438\u043D\u0434"},
    {"outside the BMP", "a\xF0\x9F\x94\x91z", L"a\xD83D\xDD11z"},
    {"empty", "", L""},
};

TEST(Win32Text, ConvertsBothWays) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.name);
    win32::WideText wide;
    win32::Widen(r.utf8, wide);
    EXPECT_EQ(wide.str(), r.utf16);
    EXPECT_EQ(win32::Widen(r.utf8), r.utf16);
    EXPECT_EQ(win32::Narrow(r.utf16.c_str(), static_cast<int>(r.utf16.size())), r.utf8);
    // The layer's count of the field's units agrees with the text the field is given.
    EXPECT_EQ(Utf16UnitsFromChars(r.utf8, Utf8Length(r.utf8)), static_cast<int>(wide.size()));
    EXPECT_EQ(CharsFromUtf16Units(r.utf8, static_cast<int>(wide.size())), Utf8Length(r.utf8));
  }
}

TEST(Win32Text, ReplacesWhatIsNotText) {
  EXPECT_EQ(win32::Widen("a\xFF"
                         "b"),
            L"a\xFFFD"
            L"b");  // a byte that begins nothing
  EXPECT_EQ(win32::Narrow(L"a\xD83D"
                          L"b",
                          3),
            "a\xEF\xBF\xBD"
            "b");  // an unpaired surrogate
  EXPECT_EQ(win32::Narrow(L"abc", 0), "");
}

}  // namespace
