// Reading little-endian numbers and runs of bytes from a block of bytes, checked against its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Reads little-endian values one after another from bytes it does not own. A read that would
/// go past the end reads nothing and returns zero (or no bytes), and the reader stays failed:
/// every later read fails too, and Offset() keeps the place where the first failing read began.
/// A reader of a record reads all its fields, asks Ok() once and raises its own error.
class TByteReader {
 public:
  explicit TByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint8_t U8() { return static_cast<std::uint8_t>(Number(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Number(2)); }
  std::uint32_t U32() { return Number(4); }
  std::int32_t I32() { return static_cast<std::int32_t>(Number(4)); }
  std::uint64_t U64();

  /// The next `n` bytes, as a view into the block; none when fewer are left.
  std::string_view Bytes(std::size_t n);
  /// Passes over `n` bytes.
  void Skip(std::size_t n) { Bytes(n); }
  /// Goes to `offset` from the start (the end itself included); past the end it fails.
  void Seek(std::uint64_t offset);

  /// Whether every read so far found its bytes.
  bool Ok() const { return ok_; }
  /// Where the next read starts; after a failure, where the failing read began.
  std::size_t Offset() const { return pos_; }
  /// How many bytes are left after Offset().
  std::size_t Remaining() const { return bytes_.size() - pos_; }

 private:
  // The next `n` (at most 4) bytes as a little-endian number.
  std::uint32_t Number(std::size_t n);

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};
