// Reading little-endian numbers and runs of bytes, checked against the end of their block.
#include "toolkit/byte_reader.h"

std::string_view TByteReader::Bytes(std::uint64_t n) {
  // Compared with what is left, never as pos_ + n, which a length near 2^64 would wrap.
  if (!ok_ || n > bytes_.size() - pos_) {
    ok_ = false;
    return {};
  }
  const std::string_view run = bytes_.substr(pos_, static_cast<std::size_t>(n));
  pos_ += static_cast<std::size_t>(n);
  return run;
}

void TByteReader::Seek(std::uint64_t offset) {
  if (!ok_ || offset > bytes_.size()) {
    ok_ = false;
    return;
  }
  pos_ = static_cast<std::size_t>(offset);
}

std::uint64_t TByteReader::Number(std::size_t n) {
  const std::string_view run = Bytes(n);
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < run.size(); ++i) v |= std::uint64_t{static_cast<std::uint8_t>(run[i])} << (8 * i);
  return v;
}
