// Icon files for tests: an .ico file around given images, and a PNG image whose compressed data
// is damaged while its structure and check values stay valid, so that only a decoder refuses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace icon_files {

inline std::uint32_t U32BigEndian(std::string_view d, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(d.at(at + i));
  return v;
}

/// The CRC-32 that PNG chunks carry.
inline std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : data) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

inline std::uint32_t U32(std::string_view d, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 4; i-- > 0;) v = v << 8 | static_cast<std::uint8_t>(d.at(at + i));
  return v;
}

/// The data of image `index` (from 0) of the .ico file `ico`.
inline std::string ImageData(std::string_view ico, std::size_t index) {
  return std::string(ico.substr(U32(ico, 6 + 16 * index + 12), U32(ico, 6 + 16 * index + 8)));
}

/// An .ico file of the images given as their data (PNG or bitmap) and side in pixels, in order.
inline std::string IcoOf(const std::vector<std::pair<std::string, int>>& images) {
  std::string ico("\0\0\1\0", 4);
  ico += {static_cast<char>(images.size()), 0};
  auto put32 = [&ico](std::size_t v) {
    for (int k = 0; k < 4; ++k) ico.push_back(static_cast<char>(v >> (8 * k) & 0xFF));
  };
  std::size_t offset = 6 + 16 * images.size();
  for (const auto& [data, side] : images) {
    const auto dim = static_cast<char>(side >= 256 ? 0 : side);
    ico += {dim, dim, 0, 0, 1, 0, 32, 0};
    put32(data.size());
    put32(offset);
    offset += data.size();
  }
  for (const auto& image : images) ico += image.first;
  return ico;
}

/// An .ico file of one image of `side` pixels square whose data is `image` (PNG or bitmap).
inline std::string OneImageIco(const std::string& image, int side) { return IcoOf({{image, side}}); }

/// `png` with the middle of its first data chunk overwritten and that chunk's CRC made right
/// again: every chunk is whole and valid, but the compressed data no longer inflates.
inline std::string WithDamagedData(std::string png) {
  std::size_t at = 8;
  while (png.compare(at + 4, 4, "IDAT") != 0) at += 12 + U32BigEndian(png, at);
  const std::uint32_t length = U32BigEndian(png, at);
  // Past the two-byte zlib header: a run of 0xFF is no valid deflate block.
  for (std::size_t i = 2; i < length && i < 64; ++i) png[at + 8 + i] = '\xFF';
  const std::uint32_t crc = Crc32(std::string_view(png).substr(at + 4, 4 + length));
  for (int k = 0; k < 4; ++k) png[at + 8 + length + k] = static_cast<char>(crc >> (8 * (3 - k)) & 0xFF);
  return png;
}

}  // namespace icon_files
