// PNG encoding of RGBA images (colour type 6, 8 bits, not interlaced).
#pragma once

#include <cstddef>
#include <string>

#include "tools/mkicon/artwork.h"

namespace mkicon {

/// The filtered scanlines of `image` (one filter byte per row, chosen per row), the data
/// that goes through zlib into the IDAT chunks.
std::string FilteredScanlines(const Image& image);

/// A PNG file with chunks IHDR, IDAT (one per 8 KiB of compressed data) and IEND.
std::string EncodePng(const Image& image);

/// A PNG file of exactly `total_size` bytes: the same compressed image, lengthened only in
/// ways every decoder reads through, namely empty stored deflate blocks placed before the
/// compressed data and the image data split over several IDAT chunks. Throws
/// std::runtime_error when the compressed image alone is larger than `total_size`.
std::string EncodePngOfSize(const Image& image, std::size_t total_size);

/// A PNG file's size apart from its padding, as EncodePng makes it.
std::size_t PlainPngSize(const Image& image);

}  // namespace mkicon
