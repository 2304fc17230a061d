// Reading .ico files: the directory, then each image as PNG or BMP icon image.
#include "graphics.h"

#include <algorithm>
#include <cstdint>

#include "sysutils.h"

namespace {

// Turns the bytes of an .ico file into a list of images and picks the one that suits a wanted
// size. Loading by resource name leads to loading by entry and then to LoadFromBytes, which walks
// the directory and hands each image to ReadPng or ReadBmp according to its first bytes. These
// check the structure and report the size, which has to agree with the directory; pixels are not
// decoded. Images collect in a local list that replaces the member only at the end, so a failure
// on the way keeps the old icon. The number readers do no bounds checks, so sizes are tested
// before they are called.
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

[[noreturn]] void Fail(const std::string& what) { throw EInvalidGraphic("Invalid icon: " + what); }

// Little-endian: bytes 28 01 give 0x0128. The casts to uint8_t matter where char is signed, since
// a byte such as FF would otherwise turn into -1 and fill the upper bits. The caller makes sure
// that at + 1 is inside the data.
std::uint32_t U16(std::string_view d, std::size_t at) {
  return static_cast<std::uint8_t>(d[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(d[at + 1])) << 8;
}
std::uint32_t U32(std::string_view d, std::size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }
// PNG stores its numbers with the highest byte first, unlike the rest of the .ico file: 00 00 00
// 0D gives 13.
std::uint32_t U32BigEndian(std::string_view d, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(d[at + i]);
  return v;
}

// Indexes count from 0, messages from 1.
std::string ImageName(std::size_t index) { return "image " + std::to_string(index + 1); }

// Reads the size of a PNG image from its IHDR chunk, which must come first.
void ReadPng(std::string_view data, std::size_t index, TIconImage& image) {
  // Signature, chunk length and type, width, height, depth, colour type, three methods, CRC.
  if (data.size() < 8 + 8 + 13 + 4) Fail(ImageName(index) + " is a truncated PNG");
  // After the 8 signature bytes come the chunk length at 8, its type at 12, then width at 16 and
  // height at 20. An IHDR chunk holds 13 bytes.
  if (U32BigEndian(data, 8) != 13 || data.substr(12, 4) != "IHDR")
    Fail(ImageName(index) + " is a PNG without an IHDR chunk");
  const std::uint32_t w = U32BigEndian(data, 16), h = U32BigEndian(data, 20);
  // The upper bound is PNG's own limit and also makes the casts to int below lossless.
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF)
    Fail(ImageName(index) + " is a PNG with a bad size");
  image.Width = static_cast<int>(w);
  image.Height = static_cast<int>(h);
  image.IsPng = true;
}

// Checks a BMP icon image: header, then colour rows, palette and AND mask all present.
void ReadBmp(std::string_view data, std::size_t index, TIconImage& image) {
  if (data.size() < 40) Fail(ImageName(index) + " has a truncated bitmap header");
  const std::uint32_t header_size = U32(data, 0);
  const auto width = static_cast<std::int32_t>(U32(data, 4));
  const auto height = static_cast<std::int32_t>(U32(data, 8));
  const std::uint32_t planes = U16(data, 12), bits = U16(data, 14);
  const std::uint32_t compression = U32(data, 16), colours_used = U32(data, 32);
  // Headers longer than 40 bytes are accepted; the palette is taken to start after header_size
  // bytes.
  if (header_size < 40 || header_size > data.size())
    Fail(ImageName(index) + " has a bad bitmap header size");
  // Icons stop at 256 pixels; the generous bound keeps the size arithmetic small.
  if (width <= 0 || width > 4096 || static_cast<std::int64_t>(height) != 2 * static_cast<std::int64_t>(width))
    Fail(ImageName(index) + " has a bad bitmap size");
  if (planes != 1) Fail(ImageName(index) + " has a bad plane count");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    Fail(ImageName(index) + " has a bad bit count");
  if (compression != 0) Fail(ImageName(index) + " is a compressed bitmap");
  const std::uint64_t s = static_cast<std::uint64_t>(width);
  std::uint64_t palette = 0;
  // Only depths up to 8 bits count a palette, at 4 bytes a colour. Zero colours used means the
  // full number, so 8 bits give 256 colours or 1024 bytes; a count above the full number is cut
  // down to it.
  if (bits <= 8) {
    const std::uint64_t most = 1ull << bits;
    palette = 4 * (colours_used == 0 || colours_used > most ? most : colours_used);
  }
  // Rows are padded to whole groups of 4 bytes. At width 17 and 24 bits, a colour row has 408 bits
  // and takes 52 bytes; a mask row has 17 bits and takes 4.
  const std::uint64_t colour_stride = (s * bits + 31) / 32 * 4, mask_stride = (s + 31) / 32 * 4;
  // A 16x16 image of 32 bits with a 40-byte header needs 40 + (64 + 4) * 16 = 1128 bytes. Extra
  // bytes after that are accepted.
  const std::uint64_t needed = header_size + palette + (colour_stride + mask_stride) * s;
  if (needed > data.size())
    Fail(ImageName(index) + " is too short for a " + std::to_string(width) + "x" +
         std::to_string(width) + " bitmap of " + std::to_string(bits) + " bits");
  image.Width = width;
  // The stored height counts the colour rows and the mask rows together and was checked to be
  // twice the width, so the picture is square.
  image.Height = width;
  image.IsPng = false;
}

}  // namespace

void TIcon::LoadFromBytes(std::string_view ico_file) {
  const std::string_view d = ico_file;
  if (d.size() < 6) Fail("the header is truncated");
  if (U16(d, 0) != 0) Fail("the reserved header field is not 0");
  if (U16(d, 2) != 1) Fail("the file is not an icon (type " + std::to_string(U16(d, 2)) + ")");
  const std::size_t count = U16(d, 4);
  if (count == 0) Fail("the file has zero images");
  // Each directory entry takes 16 bytes after the 6-byte header: two images need 38 bytes. Passing
  // this test makes the entry reads in the loop stay inside the data.
  if (6 + 16 * static_cast<std::uint64_t>(count) > d.size()) Fail("the directory is truncated");
  std::vector<TIconImage> images;
  images.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const int dir_width = static_cast<std::uint8_t>(d[entry]) == 0 ? 256 : static_cast<std::uint8_t>(d[entry]);
    const int dir_height = static_cast<std::uint8_t>(d[entry + 1]) == 0 ? 256 : static_cast<std::uint8_t>(d[entry + 1]);
    // Held in 64 bits so that offset + size cannot wrap: FFFFFFF0 + 20 (hex) would come out as 10
    // in 32 bits and pass the end test.
    const std::uint64_t size = U32(d, entry + 8), offset = U32(d, entry + 12);
    if (size == 0) Fail(ImageName(i) + " is empty");
    if (offset + size > d.size()) Fail(ImageName(i) + " lies past the end of the file");
    TIconImage image{};
    // A copy, so the icon does not depend on the caller's buffer after loading.
    image.Data = std::string(d.substr(offset, size));
    if (image.Data.size() >= 8 && std::string_view(image.Data).substr(0, 8) == kPngSignature)
      ReadPng(image.Data, i, image);
    else
      ReadBmp(image.Data, i, image);
    // The directory's byte 0 stands for 256 or more.
    auto agrees = [](int dir, int actual) { return dir == actual || (dir == 256 && actual > 256); };
    // A 512-pixel PNG agrees with a directory byte of 0, while a 48-pixel image listed as 32 is
    // refused.
    if (!agrees(dir_width, image.Width) || !agrees(dir_height, image.Height))
      Fail(ImageName(i) + " is " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
           " but the directory says " + std::to_string(dir_width) + "x" + std::to_string(dir_height));
    images.push_back(std::move(image));
  }
  // The only change to the icon, made after every image has passed.
  images_ = std::move(images);
}

void TIcon::LoadFromResourceEntry(const TLResource& entry) {
  if (!SameText(entry.ValueType, "ICO") && !SameText(entry.ValueType, "ICON"))
    throw EInvalidGraphic("Resource " + entry.Name + " is of type " + entry.ValueType + ", not an icon");
  LoadFromBytes(entry.Value);
}

void TIcon::LoadFromLazarusResource(std::string_view name) {
  const TLResource* entry = LazarusResources().Find(name);
  if (entry == nullptr) throw EInvalidGraphic("Resource not found: " + std::string(name));
  LoadFromResourceEntry(*entry);
}

// Images are compared by their longer side. With 16, 32 and 48 pixels, a wish for 24 gives the 32
// image; a wish for 64 finds none large enough and gives the 48 one.
int TIcon::BestFit(int size) const {
  int best = -1;  // smallest image at least `size`
  int largest = -1;
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const int side = std::max(images_[i].Width, images_[i].Height);
    // The strict comparison keeps the first of equally large images.
    if (side >= size && (best < 0 || side < std::max(images_[best].Width, images_[best].Height)))
      best = static_cast<int>(i);
    if (largest < 0 || side > std::max(images_[largest].Width, images_[largest].Height))
      largest = static_cast<int>(i);
  }
  // Both are still -1 when there are no images.
  return best >= 0 ? best : largest;
}
