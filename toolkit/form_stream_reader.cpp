// Reading a stored form definition's binary stream into a tree.
#include "toolkit/form_stream_reader.h"

#include <cstdint>

#include "toolkit/byte_reader.h"
#include "toolkit/exceptions.h"
#include "toolkit/form_stream.h"
#include "toolkit/text_utils.h"

namespace {

using namespace formstream;

// Reads on past a read that found no bytes (it gives zeros, which end every loop here), and
// checks at the end of each object; any error raised after such a read is that read's end of
// data, at the offset where it began.
class StreamReader {
 public:
  explicit StreamReader(std::string_view bytes) : in_(bytes) {}

  TStreamObject ReadRoot() {
    // Raise is called directly, not Fail, so input too short to hold the signature is also
    // reported as lacking it, at offset 0.
    if (in_.Bytes(kSignature.size()) != kSignature) Raise("missing \"TPF0\" signature", 0);
    TStreamObject root = ReadObject(0);
    if (in_.Remaining() != 0) Fail("data after the end of the root object");
    return root;
  }

 private:
  [[noreturn]] static void Raise(std::string_view what, std::size_t at) {
    throw EReadError(JoinText({"Invalid form definition: ", what, " at offset ", std::to_string(at)}));
  }
  [[noreturn]] void Fail(std::string_view what) const { Fail(what, in_.Offset()); }
  [[noreturn]] void Fail(std::string_view what, std::size_t at) const {
    if (!in_.Ok()) Raise("unexpected end of data", in_.Offset());
    Raise(what, at);
  }
  // A zero length byte gives an empty string, which is what ends the property loop and the set
  // loop.
  std::string ShortString() { return std::string(in_.Bytes(in_.U8())); }
  // The next byte, left to be read again.
  std::uint8_t Peek() const {
    // Reading from a copy leaves in_ where it was. At the end of the data the copy yields 0, equal
    // to vaNull, so a loop testing Peek stops there and the Skip(1) after it meets the missing
    // byte on in_ itself.
    TByteReader ahead = in_;
    return ahead.U8();
  }

  // UTF-16 little-endian text of `units` code units, as UTF-8; unpaired surrogates become U+FFFD.
  std::string WideString(std::uint32_t units) {
    // Dividing the remainder avoids doubling an untrusted count, which could overflow where size_t
    // has 32 bits. With 5 bytes left, 2 units pass and 3 are refused.
    if (units > in_.Remaining() / 2) Fail("text longer than the data");
    TByteReader text(in_.Bytes(2 * std::size_t{units}));
    std::string s;
    for (std::uint32_t i = 0; i < units; ++i) {
      std::uint32_t u = text.U16();
      // A high surrogate needs a following unit to pair with. For D83D DE00 the sum is 0x10000 +
      // 0xF400 + 0x200 = 0x1F600, and the extra ++i counts the second unit.
      if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
        const std::size_t low_at = text.Offset();
        const std::uint32_t low = text.U16();
        if (low >= 0xDC00 && low < 0xE000) {
          AppendUtf8(s, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          ++i;
          continue;
        }
        // The unit after an unpaired high surrogate is read again on its own, so D800 0041 gives
        // U+FFFD and then "A".
        text.Seek(low_at);
        u = 0xFFFD;
      } else if (u >= 0xD800 && u < 0xE000) {
        u = 0xFFFD;
      }
      AppendUtf8(s, u);
    }
    return s;
  }

  TPropValue ReadValue(int depth) {
    if (depth > kMaxDepth) Fail("values nested too deeply");
    TPropValue v;
    // Kept so that an unsupported type is reported at its own byte, not at the one after it.
    const std::size_t at = in_.Offset();
    const std::uint8_t type = in_.U8();
    switch (type) {
      case vaInt8:
        v.kind = TPropValue::Kind::Integer;
        // The narrowing cast restores the sign: byte 0xFF becomes -1, not 255.
        v.integer = static_cast<std::int8_t>(in_.U8());
        break;
      case vaInt16:
        v.kind = TPropValue::Kind::Integer;
        v.integer = static_cast<std::int16_t>(in_.U16());
        break;
      case vaInt32:
        v.kind = TPropValue::Kind::Integer;
        v.integer = in_.I32();
        break;
      case vaInt64:
        v.kind = TPropValue::Kind::Integer;
        v.integer = static_cast<std::int64_t>(in_.U64());
        break;
      case vaString:
        v.kind = TPropValue::Kind::String;
        v.text = ShortString();
        break;
      case vaLString:
      case vaUTF8String:
        v.kind = TPropValue::Kind::String;
        v.text = std::string(in_.Bytes(in_.U32()));
        break;
      case vaWString:
      case vaUString:
        v.kind = TPropValue::Kind::String;
        v.text = WideString(in_.U32());
        break;
      case vaIdent:
        v.kind = TPropValue::Kind::Ident;
        v.text = ShortString();
        break;
      case vaFalse:
      case vaTrue:
        v.kind = TPropValue::Kind::Boolean;
        v.boolean = type == vaTrue;
        break;
      case vaNil:
        v.kind = TPropValue::Kind::Nil;
        break;
      case vaSet:
        v.kind = TPropValue::Kind::Set;
        for (std::string name = ShortString(); !name.empty(); name = ShortString()) v.names.push_back(std::move(name));
        break;
      case vaList:
        v.kind = TPropValue::Kind::List;
        while (Peek() != vaNull) v.items.push_back(ReadValue(depth + 1));
        in_.Skip(1);
        break;
      // The size of such a value is not known here, so it cannot be skipped. A missing type byte
      // reads as 0 and also lands here, where Fail reports the end of data instead.
      default:
        Fail(JoinText({"unsupported value type ", std::to_string(type)}), at);
    }
    return v;
  }

  TStreamObject ReadObject(int depth) {
    if (depth > kMaxDepth) Fail("objects nested too deeply");
    // An optional prefix byte 0xF0 | flags; the flag "child position" carries an integer.
    if ((Peek() & 0xF0) == 0xF0) {
      const std::uint8_t flags = in_.U8() & 0x0F;
      if (flags & 0x02) {
        // The position is read to get past its bytes and to check its kind, then dropped; children
        // stay in stored order. The other flag bits are ignored.
        const TPropValue position = ReadValue(depth + 1);
        if (position.kind != TPropValue::Kind::Integer) Fail("child position is not an integer");
      }
    }
    TStreamObject object;
    object.ClassName = ShortString();
    object.Name = ShortString();
    if (object.ClassName.empty()) Fail("object without a class name");
    for (std::string name = ShortString(); !name.empty(); name = ShortString()) {
      TPropValue value = ReadValue(depth + 1);
      // Repeated names are kept as separate entries, in stored order.
      object.Properties.emplace_back(std::move(name), std::move(value));
    }
    while (Peek() != vaNull) object.Children.push_back(ReadObject(depth + 1));
    in_.Skip(1);
    if (!in_.Ok()) Fail("unexpected end of data");
    return object;
  }

  // The one cursor that the read methods share and advance, so their calls must follow the
  // stream's layout exactly.
  TByteReader in_;
};

}  // namespace

TStreamObject ReadFormStream(std::string_view bytes) { return StreamReader(bytes).ReadRoot(); }
