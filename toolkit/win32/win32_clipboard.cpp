// The Win32 clipboard: the password as the platform's text, marked so that clipboard history,
// cloud sync, monitoring tools and clipboard managers leave it alone. The clipboard is held open only within one
// call, every block it refuses is wiped and freed, and the text it holds from us (the previous
// password) is wiped before it is emptied.
#include "toolkit/win32/win32_clipboard.h"

#include <string>

#include "toolkit/text_utils.h"
#include "toolkit/win32/win32_process.h"
#include "toolkit/win32/win32_text.h"

namespace win32 {
namespace {

/// Holds the clipboard open and closes it on every path out of the copy step.
class ClipboardSession {
 public:
  explicit ClipboardSession(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ClipboardSession(const ClipboardSession&) = delete;
  ClipboardSession& operator=(const ClipboardSession&) = delete;
  ~ClipboardSession() {
    if (open_) CloseClipboard();
  }
  bool open() const { return open_; }

 private:
  bool open_;
};

/// A movable global block that is freed unless the clipboard took it.
class GlobalBlock {
 public:
  explicit GlobalBlock(SIZE_T bytes) : handle_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  ~GlobalBlock() {
    if (handle_ == nullptr) return;
    // A refused block may hold the password: wipe it before it goes back to the system.
    if (void* data = GlobalLock(handle_)) {
      WipeBytes(data, GlobalSize(handle_));
      GlobalUnlock(handle_);
    }
    GlobalFree(handle_);
  }
  HGLOBAL get() const { return handle_; }
  /// Copies `bytes` bytes into the block; false when it cannot be locked.
  bool Fill(const void* data, SIZE_T bytes) {
    void* target = GlobalLock(handle_);
    if (target == nullptr) return false;
    CopyMemory(target, data, bytes);
    GlobalUnlock(handle_);
    return true;
  }
  /// Hands the block to the clipboard as `format`; it stays ours (and is freed) when refused.
  bool Place(UINT format) {
    if (handle_ == nullptr || SetClipboardData(format, handle_) == nullptr) return false;
    handle_ = nullptr;
    return true;
  }

 private:
  HGLOBAL handle_;
};

/// A registered clipboard format, registered at its first use: its number stays the same for the
/// whole session, and each registration is a call to the window system. 0 while it cannot be
/// registered (tried again at the next use).
class RegisteredFormat {
 public:
  explicit constexpr RegisteredFormat(const char* name) : name_(name) {}
  UINT get() {
    // The names are ASCII: half the bytes of the UTF-16 ones, for the same formats.
    if (format_ == 0) format_ = RegisterClipboardFormatA(name_);
    return format_;
  }

 private:
  const char* name_;
  UINT format_ = 0;
};

// Keep the password out of the clipboard history, cloud sync and monitoring tools (the three
// Windows' own history and cloud clipboard read), and out of the clipboard managers of others,
// many of which check "Clipboard Viewer Ignore" instead (only its presence counts).
RegisteredFormat exclude_format("ExcludeClipboardContentFromMonitorProcessing");
RegisteredFormat history_format("CanIncludeInClipboardHistory");
RegisteredFormat cloud_format("CanUploadToCloudClipboard");
RegisteredFormat viewer_ignore_format("Clipboard Viewer Ignore");
// Set once the system has refused an empty block: then the marker is one zero byte at once.
bool empty_block_refused = false;

void PlaceDword(RegisteredFormat& registered, DWORD value) {
  const UINT format = registered.get();
  if (format == 0) return;
  GlobalBlock block(sizeof value);
  if (block.get() != nullptr && block.Fill(&value, sizeof value)) block.Place(format);
}

void PlaceEmpty(RegisteredFormat& registered) {
  const UINT format = registered.get();
  if (format == 0) return;
  // Only the presence of this format counts, so its block is as small as the system takes: an
  // empty one where accepted, else one zero byte. (Wine refuses an empty block: it copies the
  // data through GlobalLock, which gives no pointer for a block of size zero.)
  if (!empty_block_refused) {
    GlobalBlock empty(0);
    if (empty.Place(format)) return;
    empty_block_refused = true;
  }
  const char zero = 0;
  GlobalBlock block(1);
  if (block.get() != nullptr && block.Fill(&zero, 1)) block.Place(format);
}

/// Overwrites the text on the clipboard (open) when this program put it there, the previous
/// password: emptying the clipboard frees its block as it is.
void WipeOwnClipboardText(HWND owner, UINT format) {
  if (owner == nullptr || GetClipboardOwner() != owner) return;
  HANDLE data = GetClipboardData(format);
  if (data == nullptr) return;
  if (void* text = GlobalLock(data)) {
    WipeBytes(text, GlobalSize(data));
    GlobalUnlock(data);
  }
}

/// Puts the text on the clipboard (already open and emptied) as the platform's text format.
void PlaceText(std::string_view utf8, DWORD platform_id) {
  WideText wide;
  Widen(utf8, wide);  // std::bad_alloc passes to the caller
  const std::size_t units = wide.size();
  if (platform_id == VER_PLATFORM_WIN32_WINDOWS) {
    // Windows 95/98/Me: CF_TEXT in the ANSI code page, the block exactly the converted length
    // with its zero byte.
    const int bytes =
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(units) + 1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return;
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(units) + 1, ansi.data(), bytes, nullptr, nullptr);
    TWipeOnExit wipe(ansi);
    GlobalBlock block(static_cast<SIZE_T>(bytes));
    if (block.get() != nullptr && block.Fill(ansi.data(), static_cast<SIZE_T>(bytes))) block.Place(CF_TEXT);
    return;
  }
  // The text and its zero unit: 2 * (n + 1) bytes exactly.
  const SIZE_T bytes = 2 * (units + 1);
  GlobalBlock block(bytes);
  if (block.get() == nullptr) return;
  void* target = GlobalLock(block.get());
  if (target == nullptr) return;
  CopyMemory(target, wide.c_str(), 2 * units);
  static_cast<wchar_t*>(target)[units] = L'\0';
  GlobalUnlock(block.get());
  block.Place(CF_UNICODETEXT);
}

}  // namespace

void CopyText(HWND owner, DWORD platform_id, std::string_view utf8, bool secret) {
  ClipboardSession session(owner);
  if (!session.open()) return;  // another program holds it: the password stays in the field only
  WipeOwnClipboardText(owner, platform_id == VER_PLATFORM_WIN32_WINDOWS ? CF_TEXT : CF_UNICODETEXT);
  if (!EmptyClipboard()) return;
  PlaceText(utf8, platform_id);
  if (!secret) return;
  PlaceEmpty(exclude_format);
  PlaceDword(history_format, 0);
  PlaceDword(cloud_format, 0);
  PlaceEmpty(viewer_ignore_format);
}

namespace {

class Win32Clipboard : public TNativeClipboard {
 public:
  void SetText(const std::string& utf8, bool secret) override {
    CopyText(Process().app_window, Process().platform_id, utf8, secret);
  }
};

}  // namespace

std::unique_ptr<TNativeClipboard> MakeClipboard() { return std::make_unique<Win32Clipboard>(); }

}  // namespace win32
