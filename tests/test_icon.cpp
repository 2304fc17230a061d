// TIcon reading .ico data, and the program's own icon file as built from its drawings. Decoding
// the PNG images is the widget sets' work, tested with each (tests/qt/, tests/win32/).
#include <gtest/gtest.h>

#include "tests/icon_files.h"
#include "tests/test_files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QImageReader>
#include <QString>

#include "app/main_icon.h"
#include "toolkit/exceptions.h"
#include "toolkit/icon.h"
#include "toolkit/resource_list.h"

namespace {

// The icon file as built from app/icon/, and the images the renderer drew for it.
std::string IcoPath() { return TestPath("KVIRLIND_ICON_DIR") + "/kvirlind.ico"; }
std::string RenderedPath(int size) {
  return TestPath("KVIRLIND_ICON_DIR") + "/kvirlind-" + std::to_string(size) + ".png";
}

// Reads two bytes, low byte first. The casts to an unsigned byte keep values from 0x80 up from
// being sign-extended, and at() throws std::out_of_range on a file that is too short, so the test
// fails instead of reading past the end.
std::uint32_t U16(std::string_view d, std::size_t at) {
  return static_cast<std::uint8_t>(d.at(at)) | static_cast<std::uint8_t>(d.at(at + 1)) << 8;
}
// The low half comes first as well: the bytes 66 00 00 00 give 102. The shift binds tighter than
// the or, so only the second half is moved up.
std::uint32_t U32(std::string_view d, std::size_t at) { return U16(d, at) | U16(d, at + 2) << 16; }
using icon_files::Crc32;
using icon_files::U32BigEndian;

// The program icon: the largest size as PNG, the others as 32-bit BMP icon images.
struct Expected {
  int size;
  bool png;
};
// The order is that of the file's directory, and the tests pair entry i with element i. Two of
// them also rely on the PNG being element 0, with bitmaps in elements 1 to 5.
const Expected kExpected[] = {{256, true}, {128, false}, {64, false}, {48, false}, {32, false}, {16, false}};

// A bitmap icon image: header, 32-bit colours, and a mask of rows padded to 32 bits.
std::size_t BitmapBytes(int size) {
  const std::size_t s = static_cast<std::size_t>(size);
  // The mask has one bit per pixel, and each row is rounded up to whole 32-bit words. For 16
  // pixels: 40 + 1024 + 1 * 4 * 16 = 1128 bytes. For 48 pixels a mask row needs two words: 40 +
  // 9216 + 2 * 4 * 48 = 9640.
  return 40 + 4 * s * s + (s + 31) / 32 * 4 * s;
}

// The renderer's image of `size` pixels, read by Qt's PNG reader, as non-premultiplied ARGB.
QImage Rendered(int size) {
  // A file that is absent or unreadable gives a null image of width 0 and no exception, so callers
  // have to check the width before they trust a comparison.
  QImage image(QString::fromStdString(RenderedPath(size)), "PNG");
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Pixels where `decoded` (top row first, 0xAARRGGBB) differs from the image `expected`.
std::size_t DifferingPixels(const std::vector<std::uint32_t>& decoded, const QImage& expected) {
  // A wrong pixel count must not look like a match. Adding 1 keeps the result above zero even when
  // nothing was decoded.
  if (decoded.size() != static_cast<std::size_t>(expected.width()) * expected.height()) return decoded.size() + 1;
  std::size_t differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    // The cast holds only for a format of 32 bits per pixel, which Rendered() ensures. Asking for
    // each scan line leaves the image's row stride to Qt.
    const auto* row = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
    for (int x = 0; x < expected.width(); ++x)
      differing += decoded[static_cast<std::size_t>(y) * expected.width() + x] != row[x];
  }
  return differing;
}

// Each test gets a fixture of its own, and so a fresh copy of the whole icon file in file_ to
// slice by the directory's offsets.
class ProgramIcon : public ::testing::Test {
 protected:
  void SetUp() override { file_ = ReadFile(IcoPath()); }
  std::string file_;
};

// Bitmaps must come out as pixels equal to the renderer's images, alpha included and not
// premultiplied. The PNG must come out as the very bytes in the file, with Pixels left empty,
// since decoding it is not the reader's work.
TEST_F(ProgramIcon, OurReaderDecodesTheBitmapsAsRenderedAndKeepsThePngAsStored) {
  TIcon icon;
  icon.LoadFromBytes(file_);
  // This has to stop the test on a mismatch, because the loop indexes Images() by the positions of
  // kExpected.
  ASSERT_EQ(icon.Images().size(), std::size(kExpected));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    SCOPED_TRACE("image " + std::to_string(i + 1));
    const TIconImage& im = icon.Images()[i];
    EXPECT_EQ(im.Width, kExpected[i].size);
    EXPECT_EQ(im.Height, kExpected[i].size);
    EXPECT_EQ(im.IsPng(), kExpected[i].png);
    if (kExpected[i].png) {
      EXPECT_TRUE(im.Pixels.empty());
      // Directory entry i starts at 6 + 16 * i, after the 6-byte header. Its image size is at byte
      // 8 and its image offset at byte 12, hence substr(offset, size). The same slice is used in
      // the tests below.
      EXPECT_TRUE(im.Png == file_.substr(U32(file_, 6 + 16 * i + 12), U32(file_, 6 + 16 * i + 8)));
      continue;
    }
    EXPECT_TRUE(im.Png.empty());
    const QImage rendered = Rendered(kExpected[i].size);
    // Catches a rendering that could not be read, which has width 0, before its pixels are
    // compared.
    ASSERT_EQ(rendered.width(), kExpected[i].size);
    EXPECT_EQ(DifferingPixels(im.Pixels, rendered), 0u);
  }
}

// A second reader, independent of TIcon, decodes the same file. An error that the icon builder and
// TIcon had in common would pass the test above but show up here.
TEST_F(ProgramIcon, QtDecodesEveryImageAsRendered) {
  QImageReader reader(QString::fromStdString(IcoPath()), "ico");
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  ASSERT_EQ(reader.imageCount(), static_cast<int>(std::size(kExpected)));
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    SCOPED_TRACE("image " + std::to_string(i + 1));
    // The reader's images are taken by index, in the order of kExpected, so a failure is reported
    // for the size it belongs to.
    ASSERT_TRUE(reader.jumpToImage(static_cast<int>(i)));
    // Qt's reader keeps bitmaps premultiplied by alpha: both sides are compared that way.
    const QImage decoded = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_FALSE(decoded.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(decoded.width(), kExpected[i].size);
    ASSERT_EQ(decoded.height(), kExpected[i].size);
    // Premultiplying loses the colour of fully transparent pixels and rounds that of faint ones.
    // Converting the renderer's image too puts the same loss on both sides, so only real
    // differences are left.
    const QImage rendered = Rendered(kExpected[i].size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Counts every differing pixel but reports only the first three in detail. The increment sits
    // in the condition, after the comparison, so it runs for differing pixels alone.
    int differing = 0;
    for (int y = 0; y < decoded.height(); ++y)
      for (int x = 0; x < decoded.width(); ++x)
        if (decoded.pixel(x, y) != rendered.pixel(x, y) && ++differing <= 3)
          ADD_FAILURE() << "at (" << x << ", " << y << ") Qt gives " << std::hex << decoded.pixel(x, y)
                        << ", the renderer " << rendered.pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
}

// Walks the six entries with a running offset. Each image has to start where the one before it
// ended, and the last has to end with the file, so there are no gaps, overlaps or spare bytes.
TEST_F(ProgramIcon, DirectoryAndImagesAreContiguous) {
  EXPECT_EQ(U16(file_, 0), 0u);
  EXPECT_EQ(U16(file_, 2), 1u);
  ASSERT_EQ(U16(file_, 4), 6u);
  EXPECT_EQ(U32(file_, 6 + 12), 102u);  // the first image right after the six entries
  // The header and six entries take 6 + 96 = 102 bytes, so that is where the first image is
  // expected.
  std::uint32_t next = 6 + 16 * 6;
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    const std::size_t e = 6 + 16 * i;
    // Width and height are one byte each in the directory. 256 does not fit, and the format writes
    // it as 0.
    const int dim = kExpected[i].size == 256 ? 0 : kExpected[i].size;
    // Without the cast, 128 would be read as -128 where char is signed.
    EXPECT_EQ(static_cast<std::uint8_t>(file_[e]), dim);
    EXPECT_EQ(static_cast<std::uint8_t>(file_[e + 1]), dim);
    EXPECT_EQ(file_[e + 2], 0);  // colour count
    EXPECT_EQ(file_[e + 3], 0);  // reserved
    EXPECT_EQ(U16(file_, e + 4), 1u);
    EXPECT_EQ(U16(file_, e + 6), 32u);
    if (!kExpected[i].png) {
      EXPECT_EQ(U32(file_, e + 8), BitmapBytes(kExpected[i].size));
    }
    EXPECT_EQ(U32(file_, e + 12), next);
    next += U32(file_, e + 8);
  }
  EXPECT_EQ(next, file_.size());
}

// Follows the PNG chunk by chunk from the end of its 8-byte signature. Both bounds checks come
// before the reads they cover, so a wrong length ends the test instead of sending the walk out of
// the data.
TEST_F(ProgramIcon, PngIsOneWholeImageWithValidChunks) {
  const std::string png = file_.substr(U32(file_, 6 + 12), U32(file_, 6 + 8));
  ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
  std::vector<std::string> types;
  std::size_t at = 8;
  while (at < png.size()) {
    // A chunk has 12 bytes besides its data: 4 of length, 4 of type and 4 of CRC. The header chunk
    // with its 13 data bytes therefore moves the walk on by 25.
    ASSERT_LE(at + 12, png.size());
    const std::uint32_t length = U32BigEndian(png, at);
    ASSERT_LE(at + 12 + length, png.size());
    const std::string type = png.substr(at + 4, 4);
    // The CRC covers the type and the data but not the length field, so the range starts at byte 4
    // of the chunk and is 4 + length bytes long.
    EXPECT_EQ(U32BigEndian(png, at + 8 + length), Crc32(std::string_view(png).substr(at + 4, 4 + length)))
        << "CRC of chunk " << types.size() + 1 << " (" << type << ")";
    if (type == "IHDR") {
      ASSERT_EQ(length, 13u);
      EXPECT_EQ(U32BigEndian(png, at + 8), 256u);
      EXPECT_EQ(U32BigEndian(png, at + 12), 256u);
      EXPECT_EQ(png[at + 16], 8);  // bit depth
      EXPECT_EQ(png[at + 17], 6);  // RGBA
      EXPECT_EQ(png[at + 18], 0);  // deflate
      EXPECT_EQ(png[at + 19], 0);  // adaptive filtering
      EXPECT_EQ(png[at + 20], 0);  // not interlaced
    }
    types.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());  // the last chunk ends the image
  // Header, data and end are the least a PNG can have. Stopping here also ensures that front() and
  // back() below have something to return.
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
  // Besides the data, only chunks a reader may skip (their type starts in lower case).
  for (std::size_t i = 1; i + 1 < types.size(); ++i)
    EXPECT_TRUE(types[i] == "IDAT" || std::islower(static_cast<unsigned char>(types[i][0])))
        << "chunk " << i + 1 << " " << types[i];
  EXPECT_NE(std::find(types.begin(), types.end(), "IDAT"), types.end());
}

TEST_F(ProgramIcon, BitmapMasksAreSetExactlyWhereAlphaIsZero) {
  // Entry 0 is the PNG, which has no mask, so the loop starts at 1.
  for (std::size_t i = 1; i < 6; ++i) {
    const int s = kExpected[i].size;
    SCOPED_TRACE(std::to_string(s) + " px");
    const std::string bmp = file_.substr(U32(file_, 6 + 16 * i + 12), U32(file_, 6 + 16 * i + 8));
    EXPECT_EQ(U32(bmp, 0), 40u);
    EXPECT_EQ(U32(bmp, 4), static_cast<std::uint32_t>(s));
    // The height in an icon's bitmap header counts the colour rows and the mask rows together, so
    // a 16-pixel image says 32.
    EXPECT_EQ(U32(bmp, 8), static_cast<std::uint32_t>(2 * s));
    EXPECT_EQ(U16(bmp, 12), 1u);
    EXPECT_EQ(U16(bmp, 14), 32u);
    EXPECT_EQ(U32(bmp, 16), 0u);  // not compressed
    EXPECT_EQ(U32(bmp, 32), 0u);  // no palette
    // Bytes in one mask row, padded to 32 bits: 4 for 16 and 32 pixels, 8 for 48 and 64, and 16
    // for 128.
    const std::size_t mask_stride = (s + 31) / 32 * 4;
    ASSERT_EQ(bmp.size(), BitmapBytes(s));
    int transparent = 0, opaque = 0, partly = 0;
    for (int row = 0; row < s; ++row) {
      for (int x = 0; x < s; ++x) {
        // A pixel is stored as blue, green, red, alpha, so alpha is the fourth byte.
        const auto alpha = static_cast<std::uint8_t>(bmp[40 + 4 * (row * s + x) + 3]);
        // The mask follows the 40-byte header and the colours. Its rows run in the same order as
        // the colour rows, so one row index serves both. The leftmost pixel is the highest bit:
        // column 10 is in byte 1, at bit 5.
        const auto mask = static_cast<std::uint8_t>(bmp[40 + 4 * s * s + row * mask_stride + x / 8]);
        const bool bit = (mask >> (7 - x % 8)) & 1;
        ASSERT_EQ(bit, alpha == 0) << "row " << row << " column " << x << " alpha " << int{alpha};
        transparent += alpha == 0;
        opaque += alpha == 255;
        partly += alpha != 0 && alpha != 255;
      }
    }
    // A real picture: see-through corners, solid drawing, and smoothed edges in between.
    EXPECT_GT(transparent, 0);
    // More than half of the pixels must be solid, which for 16 pixels means more than 128 of 256.
    // This and the checks beside it fail on a blank or fully opaque image, which would otherwise
    // satisfy the mask rule.
    EXPECT_GT(opaque, s * s / 2);
    EXPECT_GT(partly, 0);
  }
}

// The pieces are joined in the order the span gives them, and the result must be the built file
// byte for byte. No piece may be over 2600 bytes, and only the last may be under 1300.
TEST_F(ProgramIcon, EmbeddedPiecesJoinToTheIconFile) {
  const std::span<const std::string_view> pieces = MainIconPieces();
  std::string joined;
  for (std::string_view piece : pieces) {
    EXPECT_LE(piece.size(), 2600u);
    joined.append(piece);
  }
  // Writing i + 1 < size() instead of i < size() - 1 avoids an unsigned wrap when there are no
  // pieces.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_GE(pieces[i].size(), 1300u) << "piece " << i;
  // Compared inside EXPECT_TRUE so that a failure prints the length and not the binary contents of
  // both strings.
  EXPECT_TRUE(joined == file_) << "the pieces give " << joined.size() << " bytes";
}

TEST_F(ProgramIcon, EveryTruncationIsRejected) {
  // Each cut of the file leaves a directory or an image incomplete.
  std::vector<std::size_t> cuts;
  // Tries every length from an empty file up to 130 bytes. That covers each cut in the 102 bytes
  // of header and directory, and the first 28 bytes of the first image.
  for (std::size_t n = 0; n <= 130; ++n) cuts.push_back(n);
  // Past that point the lengths are sampled in steps of 997 to keep the test quick. The cut that
  // lacks just the last byte is added separately, as the steps could miss it.
  for (std::size_t n = 131; n < file_.size(); n += 997) cuts.push_back(n);
  cuts.push_back(file_.size() - 1);
  for (std::size_t n : cuts) {
    // A new icon for each cut, so that Empty() afterwards shows the failed load left nothing
    // behind.
    TIcon icon;
    EXPECT_THROW(icon.LoadFromBytes(std::string_view(file_).substr(0, n)), EInvalidGraphic) << "cut at " << n;
    EXPECT_TRUE(icon.Empty());
  }
}

// ---- Malformed files --------------------------------------------------------------------

void PutU16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& s, std::uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

// An icon file whose one 2x2 image of `bits` bits per pixel is the bitmap `bmp`.
std::string TwoByTwoIco(const std::string& bmp, int bits) {
  std::string ico;
  PutU16(ico, 0);
  PutU16(ico, 1);
  PutU16(ico, 1);
  // Width 2, height 2, no colour count, reserved 0. The explicit length is needed because the
  // literal contains zero bytes, at which a plain conversion to std::string would stop.
  ico += std::string("\x02\x02\x00\x00", 4);
  PutU16(ico, 1);
  PutU16(ico, static_cast<std::uint16_t>(bits));
  PutU32(ico, static_cast<std::uint32_t>(bmp.size()));
  // The image follows the 6-byte header and the single 16-byte entry directly.
  PutU32(ico, 22);
  return ico + bmp;
}

// A well-formed icon with one 2x2 32-bit image.
std::string TinyIco() {
  std::string bmp;
  PutU32(bmp, 40);
  PutU32(bmp, 2);
  // Two rows of colours and two of mask, hence 4.
  PutU32(bmp, 4);
  PutU16(bmp, 1);
  PutU16(bmp, 32);
  // Six zero fields fill the header up to its 40 bytes: 16 are written above and 24 here.
  for (int i = 0; i < 6; ++i) PutU32(bmp, 0);
  // Alpha is 0x7F and not 0, so the pixels count as having alpha and are expected back unchanged.
  // With the 8 mask bytes the bitmap is 40 + 16 + 8 = 64 bytes and the whole file 86.
  bmp += std::string(16, '\x7F');  // 2x2 BGRA
  bmp += std::string(8, '\0');     // mask: 2 rows of 32 bits
  return TwoByTwoIco(bmp, 32);
}

TEST(IconFile, TinyIconLoads) {
  TIcon icon;
  icon.LoadFromBytes(TinyIco());
  ASSERT_EQ(icon.Images().size(), 1u);
  EXPECT_EQ(icon.Images()[0].Width, 2);
  EXPECT_FALSE(icon.Images()[0].IsPng());
  EXPECT_EQ(icon.Images()[0].Pixels, std::vector<std::uint32_t>(4, 0x7F7F7F7Fu));
}

// When no pixel carries alpha, the mask decides: a clear bit gives an opaque pixel and a set bit
// gives 0x00000000, whatever its colour bytes say.
TEST(IconFile, BitmapsWithoutAlphaTakeTheirMask) {
  struct Case {
    const char* name;
    int bits;
    std::string colours;  // two rows, bottom row first, each padded to 4 bytes
  };
  // Bottom-left pixel blue-green-red 10 20 30, the others 40 50 60.
  const Case cases[] = {
      {"32 bits, alpha all 0", 32, std::string("\x10\x20\x30\0\x40\x50\x60\0\x40\x50\x60\0\x40\x50\x60\0", 16)},
      {"24 bits", 24, std::string("\x10\x20\x30\x40\x50\x60\0\0\x40\x50\x60\x40\x50\x60\0\0", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ico = TinyIco();
    // Keeps only the 40-byte bitmap header of the tiny icon. Colours and mask are put after it
    // again below.
    std::string bmp = ico.substr(22, 40);
    // The bit count is at byte 14 of the bitmap header and at byte 6 of the directory entry. Both
    // are set, so that the two agree.
    bmp[14] = static_cast<char>(c.bits);
    // Mask rows, bottom first: the bottom-right pixel is transparent.
    bmp += c.colours + std::string("\x40\0\0\0\0\0\0\0", 8);
    ico = ico.substr(0, 22) + bmp;
    ico[6 + 6] = static_cast<char>(c.bits);
    // The size is 40 + 16 + 8 = 64 in both cases, which fits in the field's low byte.
    ico.replace(6 + 8, 4, std::string{static_cast<char>(bmp.size()), 0, 0, 0});
    TIcon icon;
    icon.LoadFromBytes(ico);
    ASSERT_EQ(icon.Images().size(), 1u);
    // Top row first: the top row is the file's second row.
    EXPECT_EQ(icon.Images()[0].Pixels,
              (std::vector<std::uint32_t>{0xFF605040u, 0xFF605040u, 0xFF302010u, 0x00000000u}));
  }
}

// A 2x2 bitmap image of `bits` bits per pixel whose four pixels all hold `value`: a palette
// index for 1, 4 and 8 bits (the palette has `colours` entries, entry i being blue, green, red
// 0x10+i, 0x20+i, 0x30+i, each modulo 256), else the colour 0x30 0x20 0x10 as blue, green, red.
std::string PalettedIco(int bits, std::uint32_t colours, std::uint32_t value) {
  std::string bmp;
  PutU32(bmp, 40);
  PutU32(bmp, 2);
  PutU32(bmp, 4);
  PutU16(bmp, 1);
  PutU16(bmp, static_cast<std::uint16_t>(bits));
  // Compression, image size and the two resolutions. The number of colours used then falls at byte
  // 32 of the header.
  for (int i = 0; i < 4; ++i) PutU32(bmp, 0);
  PutU32(bmp, bits <= 8 ? colours : 0);  // colours used
  PutU32(bmp, 0);
  if (bits <= 8)
    for (std::uint32_t i = 0; i < colours; ++i)
      PutU32(bmp, ((0x30 + i) & 0xFF) << 16 | ((0x20 + i) & 0xFF) << 8 | ((0x10 + i) & 0xFF));
  std::string row;
  switch (bits) {
    case 1:
      // The two pixels of a row are the two highest bits, so the value 1 gives 0xC0.
      row = {static_cast<char>(value << 7 | value << 6), 0, 0, 0};
      break;
    case 4:
      // The left pixel is the high half of the byte: the value 5 gives 0x55.
      row = {static_cast<char>(value << 4 | value), 0, 0, 0};
      break;
    case 8:
      row = {static_cast<char>(value), static_cast<char>(value), 0, 0};
      break;
    case 24:
      row = std::string("\x10\x20\x30\x10\x20\x30\0\0", 8);
      break;
    default:
      row = std::string("\x10\x20\x30\0\x10\x20\x30\0", 8);
      break;
  }
  // Both rows are equal, so this image does not depend on the order of rows.
  bmp += row + row;
  bmp += std::string(8, '\0');  // mask: every pixel opaque
  return TwoByTwoIco(bmp, bits);
}

TEST(IconFile, PaletteIndicesUpToTheLastEntryDecodeAndOnePastIsRefused) {
  struct Row {
    const char* name;
    int bits;
    std::uint32_t colours;  // entries in the palette (1, 4 and 8 bits)
    std::uint32_t value;
    // 0 can stand for a refusal because each pixel that is expected to load here is opaque, with
    // 0xFF at the top.
    std::uint32_t pixel;  // 0: refused
  };
  const Row rows[] = {
      {"1 bit, last entry of 2", 1, 2, 1, 0xFF312111u},
      {"1 bit, past a palette of 1", 1, 1, 1, 0},
      {"4 bits, last entry of 5", 4, 5, 4, 0xFF342414u},
      {"4 bits, past a palette of 5", 4, 5, 5, 0},
      {"4 bits, last entry of a full palette", 4, 16, 15, 0xFF3F2F1Fu},
      {"8 bits, last entry of 7", 8, 7, 6, 0xFF362616u},
      {"8 bits, past a palette of 7", 8, 7, 7, 0},
      {"8 bits, last entry of a full palette", 8, 256, 255, 0xFF2F1F0Fu},
      {"24 bits, no palette", 24, 0, 0, 0xFF302010u},
      {"32 bits, no palette", 32, 0, 0, 0xFF302010u},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TIcon icon;
    if (r.pixel == 0) {
      // Caught by hand instead of with EXPECT_THROW, because the message must name both the index
      // and the palette size, such as "colour 5 of a palette of 5".
      try {
        icon.LoadFromBytes(PalettedIco(r.bits, r.colours, r.value));
        ADD_FAILURE() << "accepted";
      } catch (const EInvalidGraphic& e) {
        EXPECT_NE(
            e.Message().find("colour " + std::to_string(r.value) + " of a palette of " + std::to_string(r.colours)),
            std::string::npos)
            << e.Message();
      }
      continue;
    }
    icon.LoadFromBytes(PalettedIco(r.bits, r.colours, r.value));
    ASSERT_EQ(icon.Images().size(), 1u);
    EXPECT_EQ(icon.Images()[0].Pixels, std::vector<std::uint32_t>(4, r.pixel));
  }
}

struct Broken {
  const char* what;
  std::string bytes;
  const char* message_part;
};

// Overwrites as many bytes as it is given, so the length of the file and the place of every other
// field stay the same, and a case breaks only what it means to.
std::string With(std::string s, std::size_t at, std::string_view bytes) {
  s.replace(at, bytes.size(), bytes);
  return s;
}

// The tiny icon's one image listed `count` times, every entry pointing at the same data.
std::string SharedImageIco(std::uint32_t count) {
  const std::string tiny = TinyIco();
  std::string ico;
  PutU16(ico, 0);
  PutU16(ico, 1);
  PutU16(ico, static_cast<std::uint16_t>(count));
  // The first 12 bytes of an entry are everything but the image offset. The new offset is added
  // next, as more entries push the data back: with two entries it starts at 6 + 32 = 38.
  std::string entry = tiny.substr(6, 12);
  PutU32(entry, 6 + 16 * count);
  for (std::uint32_t i = 0; i < count; ++i) ico += entry;
  return ico + tiny.substr(22);
}

TEST(IconFile, MalformedFilesAreRejectedWithAClearMessage) {
  const std::string ok = TinyIco();
  // In the tiny icon the image size is at byte 14, the image offset at 18 and the bitmap at 22.
  // The cases near 4 GiB are chosen to wrap in 32 bits: offset 0xFFFFFFF0 plus size 64 would come
  // to 48, which lies inside the 86-byte file, so a 32-bit sum would let it through.
  const Broken cases[] = {
      {"truncated header", ok.substr(0, 4), "header"},
      {"truncated directory", ok.substr(0, 6 + 10), "directory is truncated"},
      {"zero images", With(ok, 4, std::string("\0\0", 2)), "zero images"},
      {"cursor type", With(ok, 2, std::string("\2\0", 2)), "not an icon"},
      {"reserved field", With(ok, 0, std::string("\1\0", 2)), "reserved"},
      {"image past the end", ok.substr(0, ok.size() - 1), "image 1 lies past the end of the file"},
      {"offset near 4 GiB", With(ok, 18, std::string("\xF0\xFF\xFF\xFF", 4)), "past the end"},
      {"size near 4 GiB", With(ok, 14, std::string("\xF0\xFF\xFF\xFF", 4)), "past the end"},
      {"truncated bitmap header", With(ok, 14, std::string("\x20\0\0\0", 4)).substr(0, 22 + 32),
       "truncated bitmap header"},
      {"height not doubled", With(ok, 22 + 8, std::string("\x02\0\0\0", 4)), "bitmap size"},
      {"bitmap without its mask", With(ok, 14, std::string("\x38\0\0\0", 4)).substr(0, 22 + 56), "too short"},
      {"bad bit count", With(ok, 22 + 14, std::string("\x40\0", 2)), "bit count"},
      {"directory disagrees", With(ok, 6, "\x03\x03"), "directory says 3x3"},
      // Once loaded as 65,535 copies of one image (276 MB, seconds).
      {"65,535 entries of one image", SharedImageIco(65535), "65535 images, more than the 64"},
      {"two entries of one image", SharedImageIco(2), "image 2 shares its data with image 1"},
      {"image inside the directory", With(ok, 18, std::string("\x06\0\0\0", 4)), "inside the directory"},
      // Found by fuzzing: an empty first data chunk made the PNG decoder copy to a null pointer.
      {"PNG with an empty data chunk",
       ReadFile(TestPath("KVIRLIND_SOURCE_DIR") + "/tests/fuzz/corpus/fuzz_icon/png_empty_idat"),
       "PNG with an empty data chunk"},
      // Found by fuzzing: a data chunk claiming a gigabyte made the decoder allocate 2 GB first.
      {"PNG chunk past the end",
       ReadFile(TestPath("KVIRLIND_SOURCE_DIR") + "/tests/fuzz/corpus/fuzz_icon/png_chunk_past_end"),
       "PNG whose chunk runs past its end"},
      // Found by fuzzing: a data chunk cut inside its header reached the decoder's copy to a null pointer.
      {"PNG chunk header cut",
       ReadFile(TestPath("KVIRLIND_SOURCE_DIR") + "/tests/fuzz/corpus/fuzz_icon/png_chunk_header_cut"),
       "PNG whose chunk runs past its end"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    TIcon icon;
    // Loads a good icon first, so that the check after the failure can tell whether the old images
    // were kept or dropped.
    icon.LoadFromBytes(ok);
    try {
      icon.LoadFromBytes(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_NE(e.Message().find(c.message_part), std::string::npos) << e.Message();
      // rfind with position 0 looks only at the start of the message, so this checks the prefix.
      EXPECT_EQ(e.Message().rfind("Invalid icon: ", 0), 0u) << e.Message();
    }
    EXPECT_EQ(icon.Images().size(), 1u) << "a failed load keeps the previous images";
  }
}

// ---- PNG images -----------------------------------------------------------------------------

// One PNG chunk: length, type, data and a right CRC.
std::string Chunk(std::string_view type, const std::string& data) {
  std::string chunk;
  // PNG numbers have their high byte first, unlike those of the icon directory: a length of 9 is
  // written as 00 00 00 09.
  for (std::uint32_t v = static_cast<std::uint32_t>(data.size()), k = 0; k < 4; ++k)
    chunk.push_back(static_cast<char>(v >> (8 * (3 - k)) & 0xFF));
  const std::string body = std::string(type) + data;
  chunk += body;
  // Taken over type and data together, without the length, as the walk over the program's own PNG
  // above expects.
  const std::uint32_t crc = Crc32(body);
  for (int k = 0; k < 4; ++k) chunk.push_back(static_cast<char>(crc >> (8 * (3 - k)) & 0xFF));
  return chunk;
}

// A header chunk's data: width, height, bit depth, colour type, compression, filter, interlace.
std::string Header(std::uint32_t width, std::uint32_t height, int depth = 8, int colour = 6, int compression = 0,
                   int filter = 0, int interlace = 0) {
  std::string h;
  for (std::uint32_t v : {width, height})
    for (int k = 0; k < 4; ++k) h.push_back(static_cast<char>(v >> (8 * (3 - k)) & 0xFF));
  // Five single bytes after two 4-byte numbers make the 13 bytes a header chunk must have.
  for (int b : {depth, colour, compression, filter, interlace}) h.push_back(static_cast<char>(b));
  return h;
}

const std::string kSignature("\x89PNG\r\n\x1A\n", 8);
// The same data goes with every header below, whatever size and pixel format it declares. That
// works because loading is expected to check the chunks and not to inflate what is in them.
const std::string kData = Chunk("IDAT", std::string("\x78\x9C\x63\x00\x00\x00\x01\x00\x01", 9));
// With no data this chunk is 12 bytes long, so the case that keeps 11 of them loses the last byte
// of the CRC.
const std::string kEnd = Chunk("IEND", "");

TEST(IconPng, TheStructureIsCheckedAndTheSizeReadFromTheHeader) {
  struct Case {
    const char* what;
    std::string png;
    const char* refusal;  // nullptr: loads
  };
  const std::string header = Chunk("IHDR", Header(2, 2));
  const Case cases[] = {
      {"header, data, end", kSignature + header + kData + kEnd, nullptr},
      {"16-bit grey, interlaced, two data chunks, a chunk to skip",
       kSignature + Chunk("IHDR", Header(2, 2, 16, 0, 0, 0, 1)) + kData + Chunk("tEXt", "a\0b") + kData + kEnd,
       nullptr},
      {"bytes after the end chunk", kSignature + header + kData + kEnd + "trailing", nullptr},
      {"data before the header", kSignature + kData + header + kEnd, "without its header chunk first"},
      {"a second header", kSignature + header + header + kData + kEnd, "without its header chunk first"},
      {"header of 12 bytes", kSignature + Chunk("IHDR", Header(2, 2).substr(0, 12)) + kData + kEnd, "bad header chunk"},
      {"width 0", kSignature + Chunk("IHDR", Header(0, 2)) + kData + kEnd, "PNG of a bad size"},
      {"height over 4096", kSignature + Chunk("IHDR", Header(2, 4097)) + kData + kEnd, "PNG of a bad size"},
      {"red, green and blue of 4 bits", kSignature + Chunk("IHDR", Header(2, 2, 4, 2)) + kData + kEnd,
       "unknown pixel format"},
      {"palette of 16 bits", kSignature + Chunk("IHDR", Header(2, 2, 16, 3)) + kData + kEnd, "unknown pixel format"},
      {"colour type 5", kSignature + Chunk("IHDR", Header(2, 2, 8, 5)) + kData + kEnd, "unknown pixel format"},
      {"compression 1", kSignature + Chunk("IHDR", Header(2, 2, 8, 6, 1)) + kData + kEnd, "unknown pixel format"},
      {"interlace 2", kSignature + Chunk("IHDR", Header(2, 2, 8, 6, 0, 0, 2)) + kData + kEnd, "unknown pixel format"},
      {"no data", kSignature + header + kEnd, "without image data"},
      {"empty data chunk", kSignature + header + Chunk("IDAT", "") + kData + kEnd, "empty data chunk"},
      {"no end chunk", kSignature + header + kData, "without its end chunk"},
      {"end chunk cut", kSignature + header + kData + kEnd.substr(0, 11), "chunk runs past its end"},
      {"directory disagrees", kSignature + Chunk("IHDR", Header(3, 2)) + kData + kEnd, "directory says 2x2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TIcon icon;
    try {
      // The directory entry is made for 2 pixels in every case, which is why a header of 3x2 has
      // to be refused as disagreeing with it.
      icon.LoadFromBytes(icon_files::OneImageIco(c.png, 2));
      ASSERT_EQ(c.refusal, nullptr) << "accepted";
      ASSERT_EQ(icon.Images().size(), 1u);
      EXPECT_EQ(icon.Images()[0].Width, 2);
      EXPECT_EQ(icon.Images()[0].Height, 2);
      // The image is kept exactly as given, including the bytes that one case has after its end
      // chunk.
      EXPECT_TRUE(icon.Images()[0].Png == c.png);
      EXPECT_TRUE(icon.Images()[0].Pixels.empty());
    } catch (const EInvalidGraphic& e) {
      // An exception in a case that should load ends the test here with its message, before the
      // null refusal could be used as a search text.
      ASSERT_NE(c.refusal, nullptr) << e.Message();
      EXPECT_NE(e.Message().find(c.refusal), std::string::npos) << e.Message();
    }
  }
}

TEST_F(ProgramIcon, APngWhoseDataDoesNotInflateIsLeftToTheDecoder) {
  // Every chunk whole and valid: only a decoder can tell, and the widget sets' tests show theirs do.
  const std::string png = file_.substr(U32(file_, 6 + 12), U32(file_, 6 + 8));
  const std::string damaged = icon_files::WithDamagedData(png);
  // Guards the test itself: if the damage had changed nothing, the rest would only show that a
  // sound PNG loads.
  ASSERT_NE(damaged, png);
  TIcon icon;
  icon.LoadFromBytes(icon_files::OneImageIco(damaged, 256));
  ASSERT_EQ(icon.Images().size(), 1u);
  EXPECT_TRUE(icon.Images()[0].Png == damaged);
  // Qt's own reader, as an independent decoder, refuses it.
  EXPECT_TRUE(QImage::fromData(reinterpret_cast<const uchar*>(damaged.data()), static_cast<int>(damaged.size()), "PNG")
                  .isNull());
}

// ---- Resources ---------------------------------------------------------------------------

TEST(IconResource, AcceptsIconTypesInAnyCase) {
  const std::string ok = TinyIco();
  for (const char* type : {"ico", "Icon", "ICO", "ICON"}) {
    TIcon icon;
    icon.LoadFromResourceEntry(TLResource{"X", type, ok});
    EXPECT_EQ(icon.Images().size(), 1u) << type;
  }
  // "ICONS" shows that the whole type is compared and not just its beginning, and "PNG" that an
  // image type of another kind is refused even though the bytes are a valid icon.
  for (const char* type : {"FORMDATA", "PNG", "ICONS", ""}) {
    TIcon icon;
    EXPECT_THROW(icon.LoadFromResourceEntry(TLResource{"X", type, ok}), EInvalidGraphic) << type;
    EXPECT_TRUE(icon.Empty());
  }
}

TEST(IconResource, FindsTheProgramIconByNameInAnyCase) {
  // The resource list is shared and outlasts this test, so the icon is added only when it is not
  // there yet, for instance on a repeated run in the same process.
  if (ResourceList().Find("MAINICON") == nullptr) ResourceList().Add("MAINICON", "ico", MainIconPieces());
  for (const char* name : {"mainicon", "MainIcon"}) {
    TIcon icon;
    icon.LoadFromResourceList(name);
    ASSERT_EQ(icon.Images().size(), 6u) << name;
    EXPECT_EQ(icon.Images()[0].Width, 256);
  }
  TIcon icon;
  try {
    icon.LoadFromResourceList("NoSuchIcon");
    ADD_FAILURE() << "found a resource that does not exist";
  } catch (const EInvalidGraphic& e) {
    // The whole message is compared: the name appears as the caller wrote it, and there is no
    // "Invalid icon: " prefix, as no icon data was read.
    EXPECT_EQ(e.Message(), "Resource not found: NoSuchIcon");
  }
}

// ---- Choosing a size -----------------------------------------------------------------------

TEST(IconBestFit, PicksTheSmallestImageAtLeastAsLargeElseTheLargest) {
  TIcon icon;
  // With no images loaded there is no index to give, and the answer is -1.
  EXPECT_EQ(icon.BestFit(16), -1);
  icon.LoadFromBytes(ReadFile(IcoPath()));
  // Exact sizes pick themselves, and sizes in between go up: 20 takes 32 and 49 takes 64, though
  // 48 is nearer. Only 300, larger than every image, falls back to the largest, 256.
  const struct {
    int wanted;
    int chosen_size;
  } cases[] = {{16, 16}, {32, 32}, {20, 32}, {1, 16}, {49, 64}, {200, 256}, {256, 256}, {300, 256}};
  for (const auto& c : cases) {
    const int index = icon.BestFit(c.wanted);
    // Has to stop the test on -1, because the next line uses the index.
    ASSERT_GE(index, 0) << c.wanted;
    EXPECT_EQ(icon.Images()[index].Width, c.chosen_size) << "for " << c.wanted << " px";
  }
}

}  // namespace
