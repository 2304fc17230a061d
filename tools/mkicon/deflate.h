// A small, deterministic zlib (RFC 1950) / deflate (RFC 1951) compressor and the checksums
// PNG needs. LZ77 with hash chains and lazy matching, dynamic Huffman blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mkicon {

/// CRC-32 (ISO 3309, as used by PNG chunks), continuing from `crc` (start with 0).
std::uint32_t Crc32(std::string_view data, std::uint32_t crc = 0);

/// Adler-32 of `data` (the zlib stream checksum).
std::uint32_t Adler32(std::string_view data);

/// Raw deflate data for `data`: whole blocks, the last one marked final. The output starts
/// on a byte boundary and is padded with zero bits to a whole byte at the end.
std::string Deflate(std::string_view data);

/// A zlib stream: 2-byte header, `empty_stored_blocks` non-final stored blocks of length 0
/// (5 bytes each; they carry no data and only lengthen the stream), the deflate data of
/// `data`, then the Adler-32 of `data`.
std::string ZlibCompress(std::string_view data, int empty_stored_blocks = 0);

}  // namespace mkicon
