// Reading .ico files: the directory, then each image. Bitmap icon images are decoded into 32-bit
// pixels; PNG images are checked chunk by chunk and kept as they are, for the widget set.
#include "toolkit/icon.h"

#include <algorithm>
#include <cstdint>
#include <string>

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

std::uint32_t U16(std::string_view d, std::size_t at) {
  return static_cast<std::uint8_t>(d[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 1])) << 8;
}
std::uint32_t U32(std::string_view d, std::size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }
std::string ImageName(std::size_t index) { return JoinText({"image ", std::to_string(index + 1)}); }
// A fault of image `index` (from 0): "image <n> <what>".
[[noreturn]] void FailImage(std::size_t index, const char* what) { Fail(JoinText({ImageName(index), " ", what})); }

std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

std::uint32_t U32BigEndian(std::string_view d, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(d[at + i]);
  return v;
}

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
  std::size_t at = kPngSignature.size();
  bool has_data = false;
  for (bool first = true;; first = false) {
    // A chunk is its length, type, data and check value; none may run past the image's end.
    if (at == data.size()) FailImage(index, "is a PNG without its end chunk");
    if (data.size() - at < 12) FailImage(index, "is a PNG whose chunk runs past its end");
    const std::uint32_t length = U32BigEndian(data, at);
    const std::string_view type = data.substr(at + 4, 4);
    if (length > data.size() - at - 12) FailImage(index, "is a PNG whose chunk runs past its end");
    if (first != (type == "IHDR"sv)) FailImage(index, "is a PNG without its header chunk first");
    if (type == "IHDR"sv) {
      if (length != 13) FailImage(index, "is a PNG with a bad header chunk");
      const std::uint32_t width = U32BigEndian(data, at + 8), height = U32BigEndian(data, at + 12);
      // Icons stop at 256 pixels; the generous bound keeps a decoder's buffer small.
      if (width == 0 || height == 0 || width > 4096 || height > 4096) FailImage(index, "is a PNG of a bad size");
      auto byte = [&](std::size_t k) -> std::uint32_t { return static_cast<std::uint8_t>(data[at + 8 + k]); };
      if (!ValidPngFormat(byte(8), byte(9), byte(10), byte(11), byte(12)))
        FailImage(index, "is a PNG of an unknown pixel format");
      image.Width = static_cast<int>(width);
      image.Height = static_cast<int>(height);
    }
    if (type == "IDAT"sv && length == 0) FailImage(index, "is a PNG with an empty data chunk");
    has_data = has_data || type == "IDAT"sv;
    at += 12 + std::size_t{length};
    if (type == "IEND"sv) break;
  }
  if (!has_data) FailImage(index, "is a PNG without image data");
  image.Png.assign(data);
}

// Checks a BMP icon image: header, then colour rows, palette and AND mask all present.
void ReadBmp(std::string_view data, std::size_t index, TIconImage& image) {
  if (data.size() < 40) FailImage(index, "has a truncated bitmap header");
  const std::uint32_t header_size = U32(data, 0);
  const auto width = static_cast<std::int32_t>(U32(data, 4));
  const auto height = static_cast<std::int32_t>(U32(data, 8));
  const std::uint32_t planes = U16(data, 12), bits = U16(data, 14);
  const std::uint32_t compression = U32(data, 16), colours_used = U32(data, 32);
  if (header_size < 40 || header_size > data.size()) FailImage(index, "has a bad bitmap header size");
  // Icons stop at 256 pixels; the generous bound keeps the size arithmetic small.
  if (width <= 0 || width > 4096 || static_cast<std::int64_t>(height) != 2 * static_cast<std::int64_t>(width))
    FailImage(index, "has a bad bitmap size");
  if (planes != 1) FailImage(index, "has a bad plane count");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    FailImage(index, "has a bad bit count");
  if (compression != 0) FailImage(index, "is a compressed bitmap");
  const std::uint64_t s = static_cast<std::uint64_t>(width);
  std::uint64_t palette = 0;
  if (bits <= 8) {
    const std::uint64_t most = 1ull << bits;
    palette = 4 * (colours_used == 0 || colours_used > most ? most : colours_used);
  }
  const std::uint64_t colour_stride = (s * bits + 31) / 32 * 4, mask_stride = (s + 31) / 32 * 4;
  const std::uint64_t needed = header_size + palette + (colour_stride + mask_stride) * s;
  if (needed > data.size())
    Fail(JoinText({ImageName(index), " is too short for a ", std::to_string(width), "x", std::to_string(width),
                   " bitmap of ", std::to_string(bits), " bits"}));
  image.Width = width;
  image.Height = width;

  // Colour rows and mask rows are stored bottom row first. Everything fits in the data now.
  const auto colours = static_cast<std::size_t>(header_size + palette);
  const auto colour_row = static_cast<std::size_t>(colour_stride), mask_row = static_cast<std::size_t>(mask_stride);
  const std::size_t mask = colours + colour_row * static_cast<std::size_t>(width);
  auto colour_at = [&](std::size_t x, std::size_t row) -> std::uint32_t {
    const std::size_t line = colours + row * colour_row;
    switch (bits) {
      case 32:
        return U32(data, line + 4 * x);
      case 24:
        return Argb(0, static_cast<std::uint8_t>(data[line + 3 * x + 2]),
                    static_cast<std::uint8_t>(data[line + 3 * x + 1]), static_cast<std::uint8_t>(data[line + 3 * x]));
      case 16: {  // five bits each of red, green and blue
        const std::uint32_t v = U16(data, line + 2 * x);
        auto widen = [](std::uint32_t c) { return c << 3 | c >> 2; };
        return Argb(0, widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31));
      }
      default: {  // 1, 4 or 8 bits: an index into the palette
        const std::size_t bit = x * bits;
        const std::uint32_t byte = static_cast<std::uint8_t>(data[line + bit / 8]);
        const std::uint32_t entry = byte >> (8 - bits - bit % 8) & ((1u << bits) - 1);
        if (4 * std::uint64_t{entry} >= palette)
          Fail(JoinText({ImageName(index), " uses colour ", std::to_string(entry), " of a palette of ",
                         std::to_string(palette / 4)}));
        return U32(data, header_size + 4 * std::size_t{entry}) & 0xFFFFFFu;
      }
    }
  };
  const std::size_t side = static_cast<std::size_t>(width);
  image.Pixels.resize(side * side);
  bool any_alpha = false;
  for (std::size_t y = 0; y < side; ++y)
    for (std::size_t x = 0; x < side; ++x) {
      const std::uint32_t pixel = colour_at(x, side - 1 - y);
      any_alpha = any_alpha || (bits == 32 && (pixel >> 24) != 0);
      image.Pixels[y * side + x] = pixel;
    }
  if (any_alpha) return;
  // No alpha of its own: the AND mask decides, a set bit leaving the pixel transparent.
  for (std::size_t y = 0; y < side; ++y)
    for (std::size_t x = 0; x < side; ++x) {
      const std::size_t row = side - 1 - y;
      const bool transparent = (static_cast<std::uint8_t>(data[mask + row * mask_row + x / 8]) >> (7 - x % 8) & 1) != 0;
      std::uint32_t& pixel = image.Pixels[y * side + x];
      pixel = transparent ? 0 : (pixel & 0xFFFFFFu) | 0xFF000000u;
    }
}

}  // namespace

void TIcon::LoadFromBytes(std::string_view ico_file) {
  const std::string_view d = ico_file;
  if (d.size() < 6) Fail("the header is truncated");
  if (U16(d, 0) != 0) Fail("the reserved header field is not 0");
  if (U16(d, 2) != 1) Fail(JoinText({"the file is not an icon (type ", std::to_string(U16(d, 2)), ")"}));
  const std::size_t count = U16(d, 4);
  if (count == 0) Fail("the file has zero images");
  if (count > kMaxImages)
    Fail(JoinText({"the file has ", std::to_string(count), " images, more than the ", std::to_string(kMaxImages),
                   " an icon may hold"}));
  const std::uint64_t directory_end = 6 + 16 * static_cast<std::uint64_t>(count);
  if (directory_end > d.size()) Fail("the directory is truncated");
  // Every image has data of its own after the directory: none may share or overlap another's,
  // which would decode the same bytes many times over. Each pair is compared (at most 64
  // images): of two, the one that starts first (the earlier entry when both start together)
  // must end before the other starts.
  struct Extent {
    std::uint64_t begin, end;
  };
  std::vector<Extent> extents;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t size = U32(d, 6 + 16 * i + 8), offset = U32(d, 6 + 16 * i + 12);
    if (offset < directory_end && size > 0) FailImage(i, "lies inside the directory");
    extents.push_back({offset, offset + size});
  }
  for (std::size_t i = 1; i < count; ++i)
    for (std::size_t k = 0; k < i; ++k) {
      const bool k_first = extents[k].begin <= extents[i].begin;
      const Extent& first = k_first ? extents[k] : extents[i];
      const Extent& second = k_first ? extents[i] : extents[k];
      if (second.begin < first.end) Fail(JoinText({ImageName(i), " shares its data with ", ImageName(k)}));
    }
  std::vector<TIconImage> images;
  images.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const int dir_width = static_cast<std::uint8_t>(d[entry]) == 0 ? 256 : static_cast<std::uint8_t>(d[entry]);
    const int dir_height = static_cast<std::uint8_t>(d[entry + 1]) == 0 ? 256 : static_cast<std::uint8_t>(d[entry + 1]);
    const std::uint64_t size = U32(d, entry + 8), offset = U32(d, entry + 12);
    if (size == 0) FailImage(i, "is empty");
    if (offset + size > d.size()) FailImage(i, "lies past the end of the file");
    TIconImage image;
    const std::string_view data = d.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
    if (data.substr(0, kPngSignature.size()) == kPngSignature) ReadPng(data, i, image);
    else ReadBmp(data, i, image);
    // The directory's byte 0 stands for 256 or more.
    auto agrees = [](int dir, int actual) { return dir == actual || (dir == 256 && actual > 256); };
    if (!agrees(dir_width, image.Width) || !agrees(dir_height, image.Height))
      Fail(JoinText({ImageName(i), " is ", std::to_string(image.Width), "x", std::to_string(image.Height),
                     " but the directory says ", std::to_string(dir_width), "x", std::to_string(dir_height)}));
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
