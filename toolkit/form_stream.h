// The binary form definition ("TPF0" stream): its value types and a compile-time encoder that
// turns the readable text of a definition into the stream the program embeds.
//
// Text grammar (one declaration per line; indentation is free):
//   object <Name>: <Class>          starts an object; its properties come first, then children
//   <Prop>[.<Sub>...] = <value>     integer, 'string' (quote doubled inside, #nnn codes may
//                                   join with quoted parts), identifier, True/False, [a, b] set,
//                                   or ( ... ) list of values over several lines
//   end                             ends the innermost object
//
// Binary layout written: "TPF0", then per object its class and name as short strings, its
// properties (short-string name, value-type byte, data), a zero byte, its children, a zero byte.
// Integers take the smallest of Int8/Int16/Int32/Int64; strings up to 255 bytes are short
// strings, longer ones long strings (32-bit length). Text is copied as UTF-8 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "toolkit/text_utils.h"

namespace formstream {

enum ValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaUString = 21,
  vaQWord = 22,
};

inline constexpr std::string_view kSignature = "TPF0";

/// How deep objects and values may nest: the root object is at depth 0, each child object and
/// each property value one deeper than what holds it, each item of a list one deeper than the
/// list. The reader refuses anything deeper, so the encoder does too.
inline constexpr int kMaxDepth = 64;

/// A byte at the start of an object whose high four bits are all set is a prefix of flags, so
/// a class name can be at most this long.
inline constexpr std::size_t kMaxClassNameLength = 0xEF;

namespace detail {

class TextEncoder {
 public:
  constexpr explicit TextEncoder(std::string_view text) : text_(text) {}

  constexpr std::string Encode() {
    out_.append(kSignature);
    SkipSpace();
    ParseObject(0);
    SkipSpace();
    if (pos_ != text_.size()) Fail("text after the last 'end'");
    return out_;
  }

 private:
  static constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static constexpr bool IsIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
  static constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static constexpr bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
  static constexpr bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
      if (x != y) return false;
    }
    return true;
  }

  constexpr void Fail(const char* what) const {
    // At compile time this is a hard error; at run time the caller sees what went wrong.
    // (The test keeps the function from being one that can never be constant.)
    if (what != nullptr) throw std::invalid_argument(what);
  }

  constexpr void SkipSpace() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
  }
  constexpr bool AtEnd() const { return pos_ >= text_.size(); }
  constexpr char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  constexpr std::string_view Word() {
    SkipSpace();
    const std::size_t start = pos_;
    if (!IsIdentStart(Peek())) Fail("identifier expected");
    while (!AtEnd() && IsIdentChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // A property name may be dotted: ChildSizing.LeftRightSpacing, Items.Strings.
  constexpr std::string_view DottedWord() {
    SkipSpace();
    const std::size_t start = pos_;
    Word();
    while (Peek() == '.') {
      ++pos_;
      Word();
    }
    return text_.substr(start, pos_ - start);
  }
  constexpr void Expect(char c) {
    SkipSpace();
    if (Peek() != c) Fail("unexpected character");
    ++pos_;
  }

  constexpr void ShortString(std::string_view s) {
    if (s.size() > 255) Fail("name longer than 255 bytes");
    out_.push_back(static_cast<char>(s.size()));
    out_.append(s);
  }
  constexpr void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  constexpr void Int(std::int64_t v) {
    int bytes = 8;
    if (v >= -128 && v <= 127) {
      Byte(vaInt8), bytes = 1;
    } else if (v >= -32768 && v <= 32767) {
      Byte(vaInt16), bytes = 2;
    } else if (v >= -2147483648LL && v <= 2147483647LL) {
      Byte(vaInt32), bytes = 4;
    } else {
      Byte(vaInt64);
    }
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  constexpr void String(const std::string& s) {
    if (s.size() <= 255) {
      Byte(vaString);
      ShortString(s);
    } else {
      Byte(vaLString);
      const auto n = static_cast<std::uint32_t>(s.size());
      for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(n >> (8 * i)));
      out_.append(s);
    }
  }

  // 'abc''d'#1090'x' + 'y': parts that touch, or that a '+' joins, form one UTF-8 text.
  constexpr std::string QuotedText() {
    std::string s;
    SkipSpace();
    for (;;) {
      if (Peek() == '\'') {
        ++pos_;
        for (;;) {
          if (AtEnd()) Fail("unterminated string");
          const char c = text_[pos_++];
          if (c == '\'') {
            if (Peek() == '\'') {
              s.push_back('\'');
              ++pos_;
              continue;
            }
            break;
          }
          if (c == '\n' || c == '\r') Fail("line break inside a string");
          s.push_back(c);
        }
      } else if (Peek() == '#') {
        ++pos_;
        std::uint32_t code = 0;
        if (!IsDigit(Peek())) Fail("digit expected after #");
        while (IsDigit(Peek())) {
          code = code * 10 + static_cast<std::uint32_t>(text_[pos_++] - '0');
          if (code > 0x10FFFF) Fail("character code out of range");
        }
        AppendUtf8(s, code);
      } else {
        Fail("string expected");
      }
      if (Peek() == '\'' || Peek() == '#') continue;
      const std::size_t mark = pos_;
      SkipSpace();
      if (Peek() == '+') {
        ++pos_;
        SkipSpace();
        continue;
      }
      pos_ = mark;
      return s;
    }
  }

  constexpr void Value(int depth) {
    if (depth > kMaxDepth) Fail("values nested too deeply");
    SkipSpace();
    const char c = Peek();
    if (c == '\'' || c == '#') {
      String(QuotedText());
    } else if (IsDigit(c) || c == '-') {
      bool negative = false;
      if (c == '-') negative = true, ++pos_;
      if (!IsDigit(Peek())) Fail("digit expected");
      std::int64_t v = 0;
      while (IsDigit(Peek())) {
        v = v * 10 + (text_[pos_++] - '0');
        if (v > 999999999999999999LL / 10) Fail("integer out of range");
      }
      Int(negative ? -v : v);
    } else if (c == '[') {
      ++pos_;
      Byte(vaSet);
      SkipSpace();
      if (Peek() != ']') {
        for (;;) {
          ShortString(Word());
          SkipSpace();
          if (Peek() == ',') {
            ++pos_;
            continue;
          }
          break;
        }
      }
      Expect(']');
      Byte(0);
    } else if (c == '(') {
      ++pos_;
      Byte(vaList);
      for (;;) {
        SkipSpace();
        if (Peek() == ')') break;
        if (AtEnd()) Fail("unterminated list");
        Value(depth + 1);
      }
      ++pos_;
      Byte(vaNull);
    } else if (IsIdentStart(c)) {
      const auto w = Word();
      if (SameWord(w, "True")) {
        Byte(vaTrue);
      } else if (SameWord(w, "False")) {
        Byte(vaFalse);
      } else if (SameWord(w, "nil")) {
        Byte(vaNil);
      } else {
        Byte(vaIdent);
        ShortString(w);
      }
    } else {
      Fail("value expected");
    }
  }

  constexpr void ParseObject(int depth) {
    if (depth > kMaxDepth) Fail("objects nested too deeply");
    if (!SameWord(Word(), "object")) Fail("'object' expected");
    const auto name = Word();
    Expect(':');
    const auto class_name = Word();
    if (class_name.size() > kMaxClassNameLength) Fail("class name longer than 239 bytes");
    ShortString(class_name);
    ShortString(name);
    bool properties_open = true;
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("'end' expected");
      const std::size_t mark = pos_;
      const auto w = DottedWord();
      if (SameWord(w, "end") || SameWord(w, "object")) {
        if (properties_open) Byte(vaNull), properties_open = false;
        if (SameWord(w, "end")) break;
        pos_ = mark;
        ParseObject(depth + 1);
        continue;
      }
      if (!properties_open) Fail("property after a child object");
      Expect('=');
      ShortString(w);
      Value(depth + 1);
    }
    Byte(vaNull);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string out_;
};

}  // namespace detail

/// Encodes the readable text of a definition into its binary stream. Throws
/// std::invalid_argument on malformed text (a compile error when evaluated at compile time).
constexpr std::string EncodeText(std::string_view text) { return detail::TextEncoder(text).Encode(); }

/// The encoded stream as a fixed array, for embedding: `EncodedArray<EncodeText(t).size()>(t)`.
template <std::size_t N>
constexpr std::array<char, N> EncodedArray(std::string_view text) {
  const std::string bytes = EncodeText(text);
  std::array<char, N> out{};
  for (std::size_t i = 0; i < N && i < bytes.size(); ++i) out[i] = bytes[i];
  return out;
}

}  // namespace formstream
