// The checked reader of little-endian bytes: values read in order, and a read past the end that
// gives zeros and leaves the reader failed for good.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/byte_reader.h"

namespace {

using namespace std::string_literals;

enum class Op { U8, U16, U32, I32, U64, Bytes, Skip, Seek };

// One call: for Bytes, Skip and Seek `n` is its length or offset; `value` is what a number read
// gives, `text` what Bytes gives.
struct Step {
  Op op;
  std::uint64_t n = 0;
  std::int64_t value = 0;
  std::string text = {};
};

struct Row {
  const char* name;
  std::string bytes;
  std::vector<Step> steps;
  bool ok;
  std::size_t offset;     // where the next read starts, or where the failing one began
  std::size_t remaining;  // what is left from there
};

constexpr std::uint64_t kLargest = std::numeric_limits<std::size_t>::max();

TEST(ByteReader, ReadsInOrderAndFailsForGoodAtTheEnd) {
  const std::string values = "\x01\x02\x03\x04\x05\x06\x07\xFE\xFF\xFF\xFF\x11\x22\x33\x44\x55\x66\x77\x08"s;
  const Row rows[] = {
      {"every kind of number, to the exact end",
       values,
       {{Op::U8, 0, 0x01},
        {Op::U16, 0, 0x0302},
        {Op::U32, 0, 0x07060504},
        {Op::I32, 0, -2},
        {Op::U64, 0, 0x0877665544332211}},
       true,
       19,
       0},
      {"one byte short of a number", "\x01\x02\x03"s, {{Op::U32, 0, 0}}, false, 0, 3},
      {"one byte short after a good read", "\x01\x02\x03\x04"s, {{Op::U8, 0, 1}, {Op::U32, 0, 0}}, false, 1, 3},
      {"a 64-bit number one byte short", "\x01\x02\x03\x04\x05\x06\x07"s, {{Op::U64, 0, 0}}, false, 0, 7},
      {"sticky: nothing more is read after a failure, though bytes are left",
       "\xAA\xBB"s,
       {{Op::U32, 0, 0}, {Op::U8, 0, 0}, {Op::U16, 0, 0}, {Op::Bytes, 1, 0, ""}, {Op::Seek, 0}, {Op::U8, 0, 0}},
       false,
       0,
       2},
      {"bytes to the exact end, then none", "abc"s, {{Op::Bytes, 3, 0, "abc"}, {Op::Bytes, 0, 0, ""}}, true, 3, 0},
      {"bytes one short", "abc"s, {{Op::U8, 0, 'a'}, {Op::Bytes, 3, 0, ""}}, false, 1, 2},
      {"skip and seek within, and to the end",
       "abcd"s,
       {{Op::Skip, 2}, {Op::U8, 0, 'c'}, {Op::Seek, 1}, {Op::Bytes, 2, 0, "bc"}, {Op::Seek, 4}},
       true,
       4,
       0},
      {"a read at the end", "abcd"s, {{Op::Seek, 4}, {Op::U8, 0, 0}}, false, 4, 0},
      {"seek one past the end", "abcd"s, {{Op::Seek, 5}, {Op::U8, 0, 0}}, false, 0, 4},
      // Lengths that wrap the position around when added to it.
      {"bytes of the largest length after one read",
       "abcd"s,
       {{Op::U8, 0, 'a'}, {Op::Bytes, kLargest, 0, ""}},
       false,
       1,
       3},
      {"skip of the largest length less one after two reads",
       "abcd"s,
       {{Op::U16, 0, 0x6261}, {Op::Skip, kLargest - 1}, {Op::U8, 0, 0}},
       false,
       2,
       2},
      // An offset that a 32-bit position would take for 1.
      {"seek past 32 bits", "abcd"s, {{Op::Seek, 0x100000001}, {Op::U8, 0, 0}}, false, 0, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TByteReader r(row.bytes);
    for (const Step& step : row.steps) {
      switch (step.op) {
        case Op::U8:
          EXPECT_EQ(r.U8(), step.value);
          break;
        case Op::U16:
          EXPECT_EQ(r.U16(), step.value);
          break;
        case Op::U32:
          EXPECT_EQ(r.U32(), step.value);
          break;
        case Op::I32:
          EXPECT_EQ(r.I32(), step.value);
          break;
        case Op::U64:
          EXPECT_EQ(r.U64(), static_cast<std::uint64_t>(step.value));
          break;
        case Op::Bytes:
          EXPECT_EQ(r.Bytes(static_cast<std::size_t>(step.n)), step.text);
          break;
        case Op::Skip:
          r.Skip(static_cast<std::size_t>(step.n));
          break;
        case Op::Seek:
          r.Seek(step.n);
          break;
      }
    }
    EXPECT_EQ(r.Ok(), row.ok);
    EXPECT_EQ(r.Offset(), row.offset);
    EXPECT_EQ(r.Remaining(), row.remaining);
  }
}

}  // namespace
