// The copy step on the real Windows clipboard, what only Windows has: formats, block sizes,
// owner; a clipboard held by another process; the Windows 95/98/Me text format. What the tick
// decides (the password selected and on the clipboard, or neither) is tested in tests/window/
// for both widget sets.
#include <map>
#include <optional>
#include <set>

#include "tests/test_files.h"
#include "tests/win32/win32_fixture.h"
#include "tests/win32/win_helpers.h"

namespace {

struct Format {
  UINT id;
  SIZE_T size;
  std::string bytes;
};

/// Every format on the clipboard in enumeration order, with its block's size and bytes.
std::vector<Format> ClipboardFormats() {
  std::vector<Format> formats;
  if (!wintest::WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 10)) return formats;
  for (UINT id = EnumClipboardFormats(0); id != 0; id = EnumClipboardFormats(id)) {
    Format format{id, 0, {}};
    if (HANDLE data = GetClipboardData(id); data != nullptr && id != CF_BITMAP) {
      format.size = GlobalSize(data);
      if (const void* p = GlobalLock(data)) {
        format.bytes.assign(static_cast<const char*>(p), format.size);
        GlobalUnlock(data);
      }
    }
    formats.push_back(format);
  }
  CloseClipboard();
  return formats;
}

std::optional<Format> Find(const std::vector<Format>& formats, UINT id) {
  for (const auto& f : formats)
    if (f.id == id) return f;
  return std::nullopt;
}

void PutText(const std::wstring& text) { ASSERT_TRUE(wintest::PutClipboardText(text)); }

std::string ClipboardText() {
  const auto formats = ClipboardFormats();
  const auto text = Find(formats, CF_UNICODETEXT);
  if (!text) return "<none>";
  return wintest::Utf8(reinterpret_cast<const wchar_t*>(text->bytes.c_str()));
}

const UINT kExclude = RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing");
const UINT kHistory = RegisterClipboardFormatW(L"CanIncludeInClipboardHistory");
const UINT kCloud = RegisterClipboardFormatW(L"CanUploadToCloudClipboard");
const UINT kViewerIgnore = RegisterClipboardFormatW(L"Clipboard Viewer Ignore");

std::string Dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

std::wstring Wintool() { return wintest::WindowsPath(TestPath("KVIRLIND_WINTOOL")); }

}  // namespace

using ClipboardTest = Win32WindowTest;

TEST_F(ClipboardTest, CopyPutsUnicodeTextBesideTheFourPrivacyFormats) {
  TickCopyBox();
  ClickButton();
  const std::string password = EditText();
  ASSERT_TRUE(IsPassword(password, 6, 8));
  const SIZE_T n = password.size();

  const auto formats = ClipboardFormats();
  ASSERT_FALSE(formats.empty());
  EXPECT_EQ(formats.front().id, static_cast<UINT>(CF_UNICODETEXT)) << "the text is what we put first";
  // Nothing else is there but what Windows makes from the text on request.
  const std::set<UINT> allowed = {CF_UNICODETEXT, CF_TEXT,  CF_OEMTEXT, CF_LOCALE,
                                  kExclude,       kHistory, kCloud,     kViewerIgnore};
  for (const auto& format : formats) EXPECT_TRUE(allowed.count(format.id)) << "format " << format.id;

  const auto text = Find(formats, CF_UNICODETEXT);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size, 2 * (n + 1));  // e.g. 14 bytes for 6 characters
  EXPECT_EQ(text->bytes.substr(2 * n), std::string(2, '\0'));
  EXPECT_EQ(wintest::Utf8(reinterpret_cast<const wchar_t*>(text->bytes.c_str())), password);

  for (UINT format : {kExclude, kViewerIgnore}) {
    const auto present = Find(formats, format);
    ASSERT_TRUE(present) << format;
    EXPECT_LE(present->size, 1u) << format;  // empty, or one zero byte where an empty block is refused (Wine)
    EXPECT_EQ(present->bytes, std::string(present->size, '\0')) << format;
  }
  for (UINT format : {kHistory, kCloud}) {
    const auto flag = Find(formats, format);
    ASSERT_TRUE(flag) << format;
    EXPECT_EQ(flag->bytes, Dword(0)) << format;
  }

  EXPECT_EQ(GetClipboardOwner(), AppWindow());
}

TEST_F(ClipboardTest, HeldClipboardIsLeftAloneSilentlyAndTheNextClickCopies) {
  PutText(L"earlier content");
  TickCopyBox();
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"KvirlindTestRelease");
  wintest::Process holder(Wintool(), {L"hold", L"20", L"KvirlindTestRelease"});
  ASSERT_TRUE(holder.ReadUntil("held"));
  {
    BoxWatcher watcher(IDOK);
    ClickButton();
    EXPECT_TRUE(watcher.boxes.empty()) << watcher.boxes.front().text;
  }
  const std::string shown = EditText();
  EXPECT_TRUE(IsPassword(shown, 6, 8));
  const auto [start, end] = EditSelection();  // shown and selected all the same
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, shown.size());

  SetEvent(release);
  EXPECT_EQ(holder.Wait(), 0u);
  CloseHandle(release);
  EXPECT_EQ(ClipboardText(), "earlier content");

  ClickButton();
  EXPECT_NE(EditText(), "earlier content");
  EXPECT_EQ(ClipboardText(), EditText());
}
