// Windows icon files: 32-bit BMP icon images, the .ico container, and the same bytes as
// C++ string-literal pieces for embedding.
#pragma once

#include <string>
#include <vector>

#include "tools/mkicon/artwork.h"

namespace mkicon {

/// A 32-bit BMP icon image: BITMAPINFOHEADER (height doubled), BGRA rows bottom first,
/// then the 1-bit AND mask (rows padded to 32 bits), set exactly where alpha is 0.
std::string EncodeBmpIconImage(const Image& image);

struct IconEntry {
  int size;           // width and height in pixels
  std::string bytes;  // PNG file or BMP icon image
};

/// An .ico file: header, one 16-byte directory entry per image, then the images in order
/// without gaps.
std::string BuildIcoFile(const std::vector<IconEntry>& images);

/// The bytes as a C++ initializer list body: one `std::string_view("...", N),` element per
/// piece of `piece_size` bytes (the last may be shorter), every byte outside plain
/// printable ASCII written as a three-digit octal escape.
std::string CppPieces(const std::string& bytes, std::size_t piece_size);

}  // namespace mkicon
