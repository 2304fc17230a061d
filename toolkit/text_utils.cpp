// Text helpers shared by the component layer and the widget sets.
#include "toolkit/text_utils.h"

#include <algorithm>

namespace {
// Compares and joins strings, counts and cuts UTF-8 by characters, converts between character and
// UTF-16 positions, and wipes buffers. The character functions classify single bytes instead of
// decoding, so they expect well-formed UTF-8. Case folding covers a to z alone and does not depend
// on the locale.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
// The UTF-16 units of the character that begins with `lead`: two for one beyond the first plane.
int UnitsOfCharacter(char lead) { return static_cast<unsigned char>(lead) >= 0xF0 ? 2 : 1; }
}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters from `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperAscii(x) == UpperAscii(y); });
}

std::string JoinText(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

int Utf8Length(std::string_view text) {
  int n = 0;
  for (char c : text) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// A negative `count` is never reached, so it takes everything from `start` on.
std::string Utf8Copy(std::string_view text, int start, int count) {
  std::size_t begin = 0;
  for (int skipped = 0; begin < text.size();) {
    if (!IsContinuation(text[begin])) {
      if (skipped == start) break;
      ++skipped;
    }
    ++begin;
  }
  std::size_t end = begin;
  for (int taken = 0; end < text.size(); ++end) {
    if (!IsContinuation(text[end])) {
      if (taken == count) break;
      ++taken;
    }
  }
  return std::string(text.substr(begin, end - begin));
}

// For "a", an emoji and "b", character 2 lies at unit 1 + 2 = 3. Character 5 lies two past the end
// and gives 4 + 2 = 6.
int Utf16UnitsFromChars(std::string_view text, int chars) {
  int units = 0;
  int c = 0;
  for (std::size_t i = 0; i < text.size() && c < chars; ++i) {
    if (IsContinuation(text[i])) continue;
    units += UnitsOfCharacter(text[i]);
    ++c;
  }
  return units + (chars - c);
}

// A position inside a surrogate pair counts the whole character: in "a" followed by an emoji, 2
// units give 2 characters. Units past the end add nothing.
int CharsFromUtf16Units(std::string_view text, int units) {
  int chars = 0;
  int u = 0;
  for (std::size_t i = 0; i < text.size() && u < units; ++i) {
    if (IsContinuation(text[i])) continue;
    u += UnitsOfCharacter(text[i]);
    ++chars;
  }
  return chars;
}

std::string DecimalText(std::int64_t value) {
  // The magnitude as four 16-bit limbs, most significant first, divided by 10 limb by limb: each
  // step divides (remainder * 65536 + limb), below 655,360, so 32 bits are enough. The digits are
  // written from the end of the buffer, the sign before them.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::uint32_t limbs[4];
  for (int i = 0; i < 4; ++i) limbs[i] = static_cast<std::uint32_t>(magnitude >> (48 - 16 * i)) & 0xFFFFu;
  char text[20];  // a sign and the 19 digits of 2^63
  char* first = text + sizeof text;
  bool more = true;
  while (more) {
    std::uint32_t remainder = 0;
    more = false;
    for (std::uint32_t& limb : limbs) {
      const std::uint32_t dividend = remainder << 16 | limb;
      limb = dividend / 10;
      remainder = dividend % 10;
      more = more || limb != 0;
    }
    *--first = static_cast<char>('0' + remainder);
  }
  if (value < 0) *--first = '-';
  return std::string(first, text + sizeof text);
}

void WipeBytes(void* data, std::size_t size) noexcept {
  // Volatile stores so that the compiler cannot drop them as dead writes before the release.
  volatile unsigned char* p = static_cast<unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

void WipeString(std::string& text) noexcept {
  // Goes by capacity, not size, so what remains of an earlier, longer text is overwritten too.
  WipeBytes(text.data(), text.capacity());
  text.clear();
}
