// Text between the component layer (UTF-8, positions in characters) and USER32 (UTF-16,
// positions in units), in buffers that are wiped before they are released; and measuring text
// in the message font.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "toolkit/geometry.h"

namespace win32 {

/// A UTF-16 buffer that is overwritten before it is released: it may hold a password.
class WideText {
 public:
  WideText() = default;
  explicit WideText(std::size_t units) : text_(units, L'\0') {}
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;
  ~WideText();

  wchar_t* data() { return text_.data(); }
  const wchar_t* c_str() const { return text_.c_str(); }
  std::size_t size() const { return text_.size(); }
  void resize(std::size_t units) { text_.resize(units); }
  const std::wstring& str() const { return text_; }
  /// The text as UTF-16 code units, for the character-position helpers.
  std::u16string_view units() const;

 private:
  std::wstring text_;
};

/// `utf8` as UTF-16 into `out`; invalid UTF-8 becomes U+FFFD. Throws std::bad_alloc when the
/// buffer cannot be made.
void Widen(std::string_view utf8, WideText& out);
/// `utf8` as UTF-16, for texts that are no secret (captions, class names, paths).
std::wstring Widen(std::string_view utf8);
/// The first `units` units of `text` as UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(const wchar_t* text, int units);

/// Reads the window's whole text into `out`.
void ReadWindowText(HWND hwnd, WideText& out);
/// The window's whole text as UTF-8.
std::string WindowTextUtf8(HWND hwnd);

/// The size of `text` in the message font; the font's height for an empty text.
SIZE MeasureText(const wchar_t* text, int length);
int FontHeight();
/// The size of `text` in the message font.
TSize TextSizeOf(const WideText& text);
/// The window text's size in the message font.
TSize WindowTextSize(HWND hwnd);
void SetWindowTextUtf8(HWND hwnd, const std::string& utf8);
/// The window text's size in the message font, kept in `kept` once measured (until then `kept`
/// is empty: a measured text has the font's height), for the texts that only the program sets.
/// A text is measured the first time its size is asked, not when it is given: a control whose
/// size nobody asks (a push button the layout does not size, a group box's caption) measures
/// nothing, and the glyphs of its text are read first when it is painted.
TSize KeptTextSize(HWND hwnd, TSize& kept);

}  // namespace win32
