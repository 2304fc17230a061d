// Reading .ico files: the directory, then each image. Bitmap icon images are decoded into 32-bit
// pixels; PNG images are checked chunk by chunk and kept as they are, for the widget set.
#include "toolkit/icon.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "toolkit/byte_reader.h"
#include "toolkit/exceptions.h"
#include "toolkit/resource_list.h"
#include "toolkit/text_utils.h"

// Chunk types are compared with string_view literals, whose lengths are known while compiling (a
// plain literal's is counted by a call at run time, with -Os).
using namespace std::string_view_literals;

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// An icon holds a handful of sizes of one picture; Windows' own hold a dozen or two at most.
constexpr std::size_t kMaxImages = 64;

[[noreturn]] void Fail(std::string_view what) { throw EInvalidGraphic(JoinText({"Invalid icon: ", what})); }

std::string ImageName(std::size_t index) { return JoinText({"image ", std::to_string(index + 1)}); }
// A fault of image `index` (from 0): "image <n> <what>".
[[noreturn]] void FailImage(std::size_t index, const char* what) { Fail(JoinText({ImageName(index), " ", what})); }

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// PNG stores its numbers big-endian: a little-endian read, byte for byte the other way round.
std::uint32_t BigEndian(std::uint32_t v) { return v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24; }

// Whether a PNG image's header names a valid pixel format: a colour type and a bit depth that go
// together, the one compression and filter method, and no or Adam7 interlacing.
bool ValidPngFormat(std::uint32_t depth, std::uint32_t colour, std::uint32_t compression, std::uint32_t filter,
                    std::uint32_t interlace) {
  bool depth_fits = false;
  switch (colour) {
    case 0:  // grey
      depth_fits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      break;
    case 3:  // palette
      depth_fits = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      break;
    case 2:  // red, green, blue
    case 4:  // grey and alpha
    case 6:  // red, green, blue and alpha
      depth_fits = depth == 8 || depth == 16;
      break;
    default:
      break;
  }
  return depth_fits && compression == 0 && filter == 0 && interlace <= 1;
}

// Checks a PNG image's structure and reads its size from its header: the header chunk first and
// valid, every chunk within the image, data present and no data chunk empty, and an end chunk
// (what follows it, decoders ignore). The widget set's decoder, which reads the compressed data, takes it from there.
void ReadPng(std::string_view data, std::size_t index, TIconImage& image) {
  if (data.size() > 0x7FFFFFFF) FailImage(index, "is too large");
  TByteReader png(data);
  png.Skip(kPngSignature.size());
  bool has_data = false;
  for (bool first = true;; first = false) {
    // A chunk is its length, type, data and check value; none may run past the image's end.
    if (png.Remaining() == 0) FailImage(index, "is a PNG without its end chunk");
    const std::uint32_t length = BigEndian(png.U32());
    const std::string_view type = png.Bytes(4);
    const std::string_view body = png.Bytes(length);
    png.Skip(4);
    if (!png.Ok()) FailImage(index, "is a PNG whose chunk runs past its end");
    if (first != (type == "IHDR"sv)) FailImage(index, "is a PNG without its header chunk first");
    if (type == "IHDR"sv) {
      if (length != 13) FailImage(index, "is a PNG with a bad header chunk");
      TByteReader header(body);
      const std::uint32_t width = BigEndian(header.U32()), height = BigEndian(header.U32());
      // Icons stop at 256 pixels; the generous bound keeps a decoder's buffer small.
      if (width == 0 || height == 0 || width > 4096 || height > 4096) FailImage(index, "is a PNG of a bad size");
      const std::uint32_t depth = header.U8(), colour = header.U8(), compression = header.U8();
      const std::uint32_t filter = header.U8(), interlace = header.U8();
      if (!ValidPngFormat(depth, colour, compression, filter, interlace))
        FailImage(index, "is a PNG of an unknown pixel format");
      image.Width = static_cast<int>(width);
      image.Height = static_cast<int>(height);
    }
    if (type == "IDAT"sv && length == 0) FailImage(index, "is a PNG with an empty data chunk");
    has_data = has_data || type == "IDAT"sv;
    if (type == "IEND"sv) break;
  }
  if (!has_data) FailImage(index, "is a PNG without image data");
  image.Png.assign(data);
}

// Checks a BMP icon image: header, then colour rows, palette and AND mask all present.
void ReadBmp(std::string_view data, std::size_t index, TIconImage& image) {
  TByteReader header(data);
  const std::uint32_t header_size = header.U32();
  const std::int32_t width = header.I32(), height = header.I32();
  const std::uint32_t planes = header.U16(), bits = header.U16(), compression = header.U32();
  header.Skip(12);  // the image's size and its resolution
  const std::uint32_t colours_used = header.U32();
  header.Skip(4);  // how many colours matter
  if (!header.Ok()) FailImage(index, "has a truncated bitmap header");
  if (header_size < 40 || header_size > data.size()) FailImage(index, "has a bad bitmap header size");
  // Icons stop at 256 pixels; the generous bound keeps the size arithmetic small.
  if (width <= 0 || width > 4096 || static_cast<std::int64_t>(height) != 2 * static_cast<std::int64_t>(width))
    FailImage(index, "has a bad bitmap size");
  if (planes != 1) FailImage(index, "has a bad plane count");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    FailImage(index, "has a bad bit count");
  if (compression != 0) FailImage(index, "is a compressed bitmap");
  const std::size_t side = static_cast<std::size_t>(width);
  std::size_t palette = 0;
  if (bits <= 8) {
    const std::uint32_t most = 1u << bits;
    palette = 4 * (colours_used == 0 || colours_used > most ? most : colours_used);
  }
  const std::size_t colour_stride = (side * bits + 31) / 32 * 4, mask_stride = (side + 31) / 32 * 4;
  TByteReader body(data);
  body.Seek(header_size);
  const std::string_view palette_entries = body.Bytes(palette);
  TByteReader colour_rows(body.Bytes(colour_stride * side)), mask_rows(body.Bytes(mask_stride * side));
  if (!body.Ok())
    Fail(JoinText({ImageName(index), " is too short for a ", std::to_string(width), "x", std::to_string(width),
                   " bitmap of ", std::to_string(bits), " bits"}));
  image.Width = width;
  image.Height = width;

  // Colour rows and mask rows are stored bottom row first, each padded to 32 bits.
  image.Pixels.resize(side * side);
  bool any_alpha = false;
  // Top row first, so that the first colour missing from the palette is the one reported.
  for (std::size_t y = 0; y < side; ++y) {
    colour_rows.Seek((side - 1 - y) * colour_stride);
    TByteReader row(colour_rows.Bytes(colour_stride));
    std::uint32_t byte = 0;
    for (std::size_t x = 0; x < side; ++x) {
      std::uint32_t pixel = 0;
      switch (bits) {
        case 32:
          pixel = row.U32();
          break;
        case 24: {
          const std::uint32_t b = row.U8(), g = row.U8(), r = row.U8();
          pixel = Argb(0, r, g, b);
          break;
        }
        case 16: {  // five bits each of red, green and blue
          const std::uint32_t v = row.U16();
          auto widen = [](std::uint32_t c) { return c << 3 | c >> 2; };
          pixel = Argb(0, widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31));
          break;
        }
        default: {  // 1, 4 or 8 bits: an index into the palette
          const std::size_t bit = x * bits % 8;
          if (bit == 0) byte = row.U8();
          const std::uint32_t entry = byte >> (8 - bits - bit) & ((1u << bits) - 1);
          TByteReader colour(palette_entries);
          colour.Seek(4 * std::uint64_t{entry});
          pixel = colour.U32() & 0xFFFFFFu;
          if (!colour.Ok())
            Fail(JoinText({ImageName(index), " uses colour ", std::to_string(entry), " of a palette of ",
                           std::to_string(palette / 4)}));
        }
      }
      any_alpha = any_alpha || (bits == 32 && (pixel >> 24) != 0);
      image.Pixels[y * side + x] = pixel;
    }
  }
  if (any_alpha) return;
  // No alpha of its own: the AND mask decides, a set bit leaving the pixel transparent.
  for (std::size_t y = side; y-- > 0;) {
    TByteReader row(mask_rows.Bytes(mask_stride));
    std::uint32_t byte = 0;
    for (std::size_t x = 0; x < side; ++x) {
      if (x % 8 == 0) byte = row.U8();
      const bool transparent = (byte >> (7 - x % 8) & 1) != 0;
      std::uint32_t& pixel = image.Pixels[y * side + x];
      pixel = transparent ? 0 : (pixel & 0xFFFFFFu) | 0xFF000000u;
    }
  }
}

}  // namespace

void TIcon::LoadFromBytes(std::string_view ico_file) {
  TByteReader header(ico_file);
  const std::uint32_t reserved = header.U16(), type = header.U16();
  const std::size_t count = header.U16();
  if (!header.Ok()) Fail("the header is truncated");
  if (reserved != 0) Fail("the reserved header field is not 0");
  if (type != 1) Fail(JoinText({"the file is not an icon (type ", std::to_string(type), ")"}));
  if (count == 0) Fail("the file has zero images");
  if (count > kMaxImages)
    Fail(JoinText({"the file has ", std::to_string(count), " images, more than the ", std::to_string(kMaxImages),
                   " an icon may hold"}));
  // The directory: one entry of 16 bytes per image.
  struct Entry {
    int width, height;  // the directory's byte 0 stands for 256 or more
    std::uint32_t size;
    std::uint64_t begin, end;
  };
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    const int width = header.U8(), height = header.U8();
    header.Skip(6);  // colours, a reserved byte, planes and bits, which the image itself gives
    const std::uint32_t size = header.U32(), offset = header.U32();
    entries.push_back(
        {width == 0 ? 256 : width, height == 0 ? 256 : height, size, offset, std::uint64_t{offset} + size});
  }
  if (!header.Ok()) Fail("the directory is truncated");
  const std::uint64_t directory_end = header.Offset();
  // Every image has data of its own after the directory: none may share or overlap another's,
  // which would decode the same bytes many times over. Each pair is compared (at most 64
  // images): of two, the one that starts first (the earlier entry when both start together)
  // must end before the other starts.
  for (std::size_t i = 0; i < count; ++i)
    if (entries[i].begin < directory_end && entries[i].size > 0) FailImage(i, "lies inside the directory");
  for (std::size_t i = 1; i < count; ++i)
    for (std::size_t k = 0; k < i; ++k) {
      const bool k_first = entries[k].begin <= entries[i].begin;
      const Entry& first = k_first ? entries[k] : entries[i];
      const Entry& second = k_first ? entries[i] : entries[k];
      if (second.begin < first.end) Fail(JoinText({ImageName(i), " shares its data with ", ImageName(k)}));
    }
  std::vector<TIconImage> images;
  images.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& entry = entries[i];
    if (entry.size == 0) FailImage(i, "is empty");
    TByteReader file(ico_file);
    file.Seek(entry.begin);
    const std::string_view data = file.Bytes(entry.size);
    if (!file.Ok()) FailImage(i, "lies past the end of the file");
    TIconImage image;
    if (data.substr(0, kPngSignature.size()) == kPngSignature) ReadPng(data, i, image);
    else ReadBmp(data, i, image);
    auto agrees = [](int dir, int actual) { return dir == actual || (dir == 256 && actual > 256); };
    if (!agrees(entry.width, image.Width) || !agrees(entry.height, image.Height))
      Fail(JoinText({ImageName(i), " is ", std::to_string(image.Width), "x", std::to_string(image.Height),
                     " but the directory says ", std::to_string(entry.width), "x", std::to_string(entry.height)}));
    images.push_back(std::move(image));
  }
  images_ = std::move(images);
}

void TIcon::LoadFromResourceEntry(const TLResource& entry) {
  if (!SameText(entry.ValueType, "ICO") && !SameText(entry.ValueType, "ICON"))
    throw EInvalidGraphic(JoinText({"Resource ", entry.Name, " is of type ", entry.ValueType, ", not an icon"}));
  LoadFromBytes(entry.Value);
}

void TIcon::LoadFromResourceList(std::string_view name) {
  const TLResource* entry = ResourceList().Find(name);
  if (entry == nullptr) throw EInvalidGraphic(JoinText({"Resource not found: ", name}));
  LoadFromResourceEntry(*entry);
}

int TIcon::BestFit(int size) const {
  int best = -1;  // smallest image at least `size`
  int largest = -1;
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const int side = std::max(images_[i].Width, images_[i].Height);
    if (side >= size && (best < 0 || side < std::max(images_[best].Width, images_[best].Height)))
      best = static_cast<int>(i);
    if (largest < 0 || side > std::max(images_[largest].Width, images_[largest].Height)) largest = static_cast<int>(i);
  }
  return best >= 0 ? best : largest;
}
