// PNG encoding of RGBA images.
#include "tools/mkicon/png.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "tools/mkicon/deflate.h"

namespace mkicon {
namespace {

void PutU32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutChunk(std::string& out, const char type[4], std::string_view data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body.append(data);
  out += body;
  PutU32(out, Crc32(body));
}

int Paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

constexpr std::size_t kChunkOverhead = 12;     // length, type, CRC
constexpr std::size_t kEmptyStoredBlock = 5;   // see ZlibCompress

// Image data goes in IDAT chunks of at most this many bytes, the size libpng writes.
constexpr std::size_t kIdatPiece = 8192;

std::size_t IdatChunks(std::size_t zlib_size) {
  return std::max<std::size_t>(1, (zlib_size + kIdatPiece - 1) / kIdatPiece);
}

// Signature, IHDR chunk, the zlib stream in `idat_chunks` IDAT chunks (full pieces of
// kIdatPiece bytes first, the rest spread evenly over the remaining chunks), IEND chunk.
std::string Assemble(const Image& image, const std::string& zlib, std::size_t idat_chunks) {
  std::string out("\x89PNG\r\n\x1A\n", 8);
  std::string ihdr;
  PutU32(ihdr, static_cast<std::uint32_t>(image.width));
  PutU32(ihdr, static_cast<std::uint32_t>(image.height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  PutChunk(out, "IHDR", ihdr);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < idat_chunks; ++i) {
    const std::size_t left = zlib.size() - pos, chunks_left = idat_chunks - i;
    std::size_t len = std::min(kIdatPiece, left);
    if (left - len < chunks_left - 1) len = left / chunks_left;  // keep a byte for every chunk
    PutChunk(out, "IDAT", std::string_view(zlib).substr(pos, len));
    pos += len;
  }
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace

std::string FilteredScanlines(const Image& image) {
  const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
  std::string out;
  out.reserve((stride + 1) * image.height);
  std::vector<std::uint8_t> zero(stride, 0);
  std::string candidate(stride, '\0');
  std::string best;
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* row = image.At(0, y);
    const std::uint8_t* up = y > 0 ? image.At(0, y - 1) : zero.data();
    long best_cost = -1;
    int best_filter = 0;
    // Try the five filters; keep the one with the smallest sum of absolute signed bytes.
    for (int filter = 0; filter < 5; ++filter) {
      long cost = 0;
      for (std::size_t i = 0; i < stride; ++i) {
        int a = i >= 4 ? row[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
        int pred = 0;
        switch (filter) {
          case 1: pred = a; break;
          case 2: pred = b; break;
          case 3: pred = (a + b) / 2; break;
          case 4: pred = Paeth(a, b, c); break;
          default: break;
        }
        auto v = static_cast<std::uint8_t>(row[i] - pred);
        candidate[i] = static_cast<char>(v);
        cost += v < 128 ? v : 256 - v;
      }
      if (best_cost < 0 || cost < best_cost) {
        best_cost = cost;
        best_filter = filter;
        best = candidate;
      }
    }
    out.push_back(static_cast<char>(best_filter));
    out += best;
  }
  return out;
}

std::string EncodePng(const Image& image) {
  std::string zlib = ZlibCompress(FilteredScanlines(image));
  const std::size_t chunks = IdatChunks(zlib.size());
  return Assemble(image, zlib, chunks);
}

std::size_t PlainPngSize(const Image& image) { return EncodePng(image).size(); }

std::string EncodePngOfSize(const Image& image, std::size_t total_size) {
  const std::string data = FilteredScanlines(image);
  const std::size_t plain_zlib = ZlibCompress(data).size();
  const std::size_t fixed = 8 + 2 * kChunkOverhead + 13;  // signature, IHDR, IEND
  // total = fixed + 12 * chunks + plain_zlib + 5 * blocks, with at least as many IDAT
  // chunks as the stream needs; take the fewest chunks that work.
  for (std::size_t chunks = IdatChunks(plain_zlib);
       fixed + kChunkOverhead * chunks + plain_zlib <= total_size; ++chunks) {
    const std::size_t rest = total_size - fixed - kChunkOverhead * chunks - plain_zlib;
    if (rest % kEmptyStoredBlock != 0 || IdatChunks(plain_zlib + rest) > chunks) continue;
    std::string zlib = ZlibCompress(data, static_cast<int>(rest / kEmptyStoredBlock));
    std::string png = Assemble(image, zlib, chunks);
    if (png.size() != total_size) throw std::logic_error("PNG size arithmetic is wrong");
    return png;
  }
  throw std::runtime_error("the compressed image (" +
                           std::to_string(fixed + kChunkOverhead + plain_zlib) +
                           " bytes) does not fit in " + std::to_string(total_size) + " bytes");
}

}  // namespace mkicon
