// The .ico container and its 32-bit BMP icon images.
#include "tools/mkicon/ico.h"

#include <cstdint>
#include <stdexcept>

namespace mkicon {
namespace {

// Serialises icon data into byte strings: pixels into a BMP icon image, encoded images into an
// .ico container, and arbitrary bytes into C++ source text. The first two write their fields
// through the little-endian helpers, whatever the byte order of the host. The three public
// functions share no state; each takes finished input and returns a new string, so the output of
// one can be fed to the next.
void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

std::string EncodeBmpIconImage(const Image& image) {
  if (image.width != image.height) throw std::invalid_argument("icon images are square");
  const int s = image.width;
  std::string out;
  PutU32(out, 40);                               // biSize
  PutU32(out, static_cast<std::uint32_t>(s));    // biWidth
  PutU32(out, static_cast<std::uint32_t>(2 * s));  // biHeight: colour rows and mask rows
  PutU16(out, 1);                                // biPlanes
  PutU16(out, 32);                               // biBitCount
  // Six zero fields complete the 40 bytes announced in biSize.
  for (int i = 0; i < 6; ++i) PutU32(out, 0);    // compression, size, resolutions, colours
  for (int y = s - 1; y >= 0; --y) {
    for (int x = 0; x < s; ++x) {
      const std::uint8_t* p = image.At(x, y);
      out.push_back(static_cast<char>(p[2]));
      out.push_back(static_cast<char>(p[1]));
      out.push_back(static_cast<char>(p[0]));
      out.push_back(static_cast<char>(p[3]));
    }
  }
  // One bit per pixel, rounded up to 4 bytes: 16 pixels take 4 bytes and 48 take 8.
  const int mask_stride = (s + 31) / 32 * 4;
  for (int y = s - 1; y >= 0; --y) {
    // Starts as all zeros, so padding bits stay clear; the leftmost pixel is the high bit of its
    // byte.
    std::string row(mask_stride, '\0');
    for (int x = 0; x < s; ++x)
      if (image.At(x, y)[3] == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    out += row;
  }
  return out;
}

std::string BuildIcoFile(const std::vector<IconEntry>& images) {
  std::string out;
  PutU16(out, 0);  // reserved
  PutU16(out, 1);  // icon
  PutU16(out, static_cast<std::uint32_t>(images.size()));
  // Image data begins after the whole directory: with two images the first is at 6 + 32 = 38.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const IconEntry& e : images) {
    // The directory has one byte per dimension, with 256 stored as 0. The size comes from the
    // entry and is not compared with its bytes.
    if (e.size < 1 || e.size > 256) throw std::invalid_argument("icon size out of range");
    out.push_back(static_cast<char>(e.size == 256 ? 0 : e.size));  // width; 0 means 256
    out.push_back(static_cast<char>(e.size == 256 ? 0 : e.size));  // height
    out.push_back(0);                                              // colour count
    out.push_back(0);                                              // reserved
    PutU16(out, 1);                                                // planes
    PutU16(out, 32);                                               // bits per pixel
    PutU32(out, static_cast<std::uint32_t>(e.bytes.size()));
    PutU32(out, offset);
    offset += static_cast<std::uint32_t>(e.bytes.size());
  }
  // Must follow the directory's order, as the offsets were summed in it.
  for (const IconEntry& e : images) out += e.bytes;
  return out;
}

// `piece_size` is the loop's step, so it must be above zero. Empty input gives an empty string.
std::string CppPieces(const std::string& bytes, std::size_t piece_size) {
  constexpr std::size_t kPerLine = 48;  // source bytes per line of the literal
  std::string out;
  for (std::size_t start = 0; start < bytes.size(); start += piece_size) {
    const std::size_t len = std::min(piece_size, bytes.size() - start);
    out += "std::string_view(\n";
    for (std::size_t line = 0; line < len; line += kPerLine) {
      out += "    \"";
      for (std::size_t i = line; i < std::min(len, line + kPerLine); ++i) {
        const auto c = static_cast<unsigned char>(bytes[start + i]);
        // Quote and backslash would break the literal, and question marks could form trigraphs.
        const bool plain = c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?';
        if (plain) {
          out.push_back(static_cast<char>(c));
        } else {
          // Octal escapes take at most three digits, so a digit after one stays a digit.
          out.push_back('\\');
          // Always three digits: byte 10 becomes \012 and 255 becomes \377.
          out.push_back(static_cast<char>('0' + (c >> 6)));
          out.push_back(static_cast<char>('0' + ((c >> 3) & 7)));
          out.push_back(static_cast<char>('0' + (c & 7)));
        }
      }
      out += "\"\n";
    }
    // The explicit length keeps zero bytes inside the view, which would otherwise end at the first
    // one.
    out += "    , " + std::to_string(len) + "),\n";
  }
  return out;
}

}  // namespace mkicon
