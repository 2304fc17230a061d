// Reading little-endian numbers and runs of bytes, checked against the end of their block.
#include "toolkit/byte_reader.h"

std::uint64_t TByteReader::U64() {
  TByteReader halves(Bytes(8));
  const std::uint64_t low = halves.U32();
  return low | std::uint64_t{halves.U32()} << 32;
}

std::string_view TByteReader::Bytes(std::size_t n) {
  // Compared with what is left, never as pos_ + n, which a length near the largest would wrap.
  if (!ok_ || n > bytes_.size() - pos_) {
    ok_ = false;
    return {};
  }
  const std::string_view run = bytes_.substr(pos_, n);
  pos_ += n;
  return run;
}

void TByteReader::Seek(std::uint64_t offset) {
  if (!ok_ || offset > bytes_.size()) {
    ok_ = false;
    return;
  }
  pos_ = static_cast<std::size_t>(offset);
}

std::uint32_t TByteReader::Number(std::size_t n) {
  const std::string_view run = Bytes(n);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < run.size(); ++i) v |= std::uint32_t{static_cast<std::uint8_t>(run[i])} << (8 * i);
  return v;
}
