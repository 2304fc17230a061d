// Text helpers shared by the component layer and the widget sets: comparing names, counting and
// cutting UTF-8 text by characters, mapping its character positions to UTF-16 units, and wiping
// buffers that held a secret.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

/// True when `a` and `b` are equal ignoring the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);
/// `text` with its ASCII letters in upper case.
std::string UpperCaseAscii(std::string_view text);
/// The pieces one after the other, in one string. For the messages of failures: one call where
/// a chain of + makes a string for each step, each with the code that frees it when a step fails.
std::string JoinText(std::initializer_list<std::string_view> pieces);

/// Appends the UTF-8 bytes of code point `code` (at most 0x10FFFF) to `s`.
constexpr void AppendUtf8(std::string& s, std::uint32_t code) {
  if (code < 0x80) {
    s.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (code >> 6)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    s.push_back(static_cast<char>(0xE0 | (code >> 12)));
    s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xF0 | (code >> 18)));
    s.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

/// Number of characters in UTF-8 text (bytes that do not continue a character).
int Utf8Length(std::string_view text);
/// The `count` characters of UTF-8 `text` that begin at character `start` (from 0).
std::string Utf8Copy(std::string_view text, int start, int count);

/// The UTF-16 offset of character `chars` of UTF-8 `text` (a character beyond the first plane
/// takes a pair of surrogates); positions past the end count one unit per character, as a native
/// field clamps them itself.
int Utf16UnitsFromChars(std::string_view text, int chars);
/// The number of characters the first `units` UTF-16 units of UTF-8 `text` hold or begin.
int CharsFromUtf16Units(std::string_view text, int units);

/// `value` in decimal, as std::to_string writes it. It divides in 32 bits only: a division of
/// 64-bit numbers takes the compiler's runtime helpers into the 32-bit Windows program (1 KB of
/// code for the one place that writes such a number, an error message).
std::string DecimalText(std::int64_t value);

// Wiping: every function that overwrites a buffer that held a secret is named Wipe<what it
// wipes> (WipeBytes, WipeString here; the widget sets' own for their strings and controls).

/// Overwrites `size` bytes at `data` with zeros in a way the compiler cannot drop.
void WipeBytes(void* data, std::size_t size) noexcept;

/// Overwrites the characters of `text` (its whole capacity) with zeros, then empties it.
/// For buffers that held a secret, before they are released.
void WipeString(std::string& text) noexcept;

/// Wipes a text buffer when the scope ends, however it ends.
class TWipeOnExit {
 public:
  explicit TWipeOnExit(std::string& text) : text_(text) {}
  TWipeOnExit(const TWipeOnExit&) = delete;
  TWipeOnExit& operator=(const TWipeOnExit&) = delete;
  ~TWipeOnExit() { WipeString(text_); }

 private:
  std::string& text_;
};
