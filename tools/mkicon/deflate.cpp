// Deflate compressor: LZ77 matching over a 32 KiB window, then dynamic Huffman coding.
#include "tools/mkicon/deflate.h"

#include <algorithm>
#include <array>
#include <vector>

namespace mkicon {
namespace {

// Turns a byte string into deflate data and wraps it as a zlib stream, with the two checksums
// alongside. Match parses the whole input once into literal and match tokens. Deflate cuts that
// list into blocks, and WriteBlock counts the symbols of each, derives code lengths and then
// codes, and sends the tables before the tokens that use them. One BitWriter carries on across the
// blocks, so a block may begin in the middle of a byte and only the last needs a flush. Nothing
// depends on time or chance, so equal input gives equal output.
constexpr int kWindow = 32768;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
// Bounds the work on repetitive data: a search gives up after this many earlier positions, even if
// a longer match lies further back.
constexpr int kMaxChain = 1024;
constexpr int kHashBits = 15;
constexpr std::size_t kBlockTokens = 1 << 15;

// Length codes 257..285: base lengths and extra bits (RFC 1951, 3.2.5).
constexpr std::array<int, 29> kLenBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                          15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLenExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistBase = {1,    2,    3,    4,    5,    7,     9,     13,
                                           17,   25,   33,   49,   65,   97,    129,   193,
                                           257,  385,  513,  769,  1025, 1537,  2049,  3073,
                                           4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which code length code lengths are sent.
constexpr std::array<int, 19> kClOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                          11, 4, 12, 3, 13, 2, 14, 1, 15};

// Both fields fit 16 bits because a match is at most 258 long and the search stops at distance
// 32767.
struct Token {
  std::uint16_t length;  // 0 for a literal
  std::uint16_t value;   // literal byte, or distance
};

// Packs bits starting from the low end of each byte. Between calls fewer than 8 bits wait in acc_,
// so a Put of up to 32 bits cannot overflow it.
class BitWriter {
 public:
  // `bits` must have nothing set above `count`, or it would spill into the next field. Put(1, 1)
  // followed by Put(2, 2) leaves acc_ at 5 with 3 bits used.
  void Put(std::uint32_t bits, int count) {
    acc_ |= static_cast<std::uint64_t>(bits) << used_;
    used_ += count;
    while (used_ >= 8) {
      out_.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
      used_ -= 8;
    }
  }
  void Flush() {
    if (used_ > 0) Put(0, 8 - used_);
  }
  // Gives up the buffer, so it comes last; bits not yet flushed are not in it.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  std::uint64_t acc_ = 0;
  int used_ = 0;
};

// Index of the largest base not above `length`, which must be at least 3. Length 20 gives index 12
// (base 19), sent as symbol 269 with 2 extra bits holding 1. Length 258 has an entry of its own,
// so 257 is the longest that uses base 227.
int LengthCode(int length) {
  int i = 28;
  while (kLenBase[i] > length) --i;
  return i;
}

// The same search for distances from 1 up: distance 100 gives index 13 (base 97) and 5 extra bits
// holding 3.
int DistCode(int dist) {
  int i = 29;
  while (kDistBase[i] > dist) --i;
  return i;
}

// Huffman code lengths for `freq`, no longer than `limit` bits. Symbols with zero
// frequency get length 0. Ties are broken by symbol order, so the result is deterministic.
std::vector<int> CodeLengths(const std::vector<std::uint32_t>& freq, int limit) {
  const std::size_t n = freq.size();
  std::vector<int> lengths(n, 0);
  std::vector<std::uint64_t> f(freq.begin(), freq.end());
  for (;;) {
    std::vector<int> used;
    for (std::size_t i = 0; i < n; ++i)
      if (f[i] > 0) used.push_back(static_cast<int>(i));
    if (used.empty()) return lengths;
    // A lone symbol would be the root at depth 0, yet it needs a code of at least one bit.
    if (used.size() == 1) {
      lengths[used[0]] = 1;
      return lengths;
    }
    // Two-queue Huffman construction over symbols sorted by (frequency, symbol).
    std::sort(used.begin(), used.end(),
              [&](int a, int b) { return f[a] != f[b] ? f[a] < f[b] : a < b; });
    // A leaf has left = -1 and its symbol in `right`; an inner node has two indices into `nodes`.
    struct Node { std::uint64_t weight; int left, right; };
    std::vector<Node> nodes;
    for (int s : used) nodes.push_back({f[s], -1, s});
    // Leaves fill the front of `nodes` in rising weight, and merged nodes are appended in rising
    // weight too. The lightest node left is therefore at `leaf` or at `inner`, and no heap is
    // needed. On a tie the leaf goes first.
    std::size_t leaf = 0, inner = used.size();
    auto pick = [&]() {
      if (leaf < used.size() && (inner >= nodes.size() || nodes[leaf].weight <= nodes[inner].weight))
        return static_cast<int>(leaf++);
      return static_cast<int>(inner++);
    };
    while (nodes.size() - inner + (used.size() - leaf) > 1) {
      int a = pick();
      int b = pick();
      nodes.push_back({nodes[a].weight + nodes[b].weight, a, b});
    }
    // Depths by walking from the root.
    std::vector<int> depth(nodes.size(), 0);
    int max_depth = 0;
    // A parent is appended after its children, so going down from the last node, the root, settles
    // each depth before it is passed on.
    for (std::size_t i = nodes.size(); i-- > used.size();) {
      depth[nodes[i].left] = depth[i] + 1;
      depth[nodes[i].right] = depth[i] + 1;
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
      lengths[nodes[i].right] = depth[i];
      max_depth = std::max(max_depth, depth[i]);
    }
    // Halving and adding one narrows the spread of weights (100 becomes 51, 1 stays 1) and so
    // makes the tree shallower. No used weight drops to 0, so no used symbol loses its code.
    if (max_depth <= limit) return lengths;
    // Too deep: flatten the distribution and try again.
    for (auto& w : f)
      if (w > 0) w = (w >> 1) + 1;
    std::fill(lengths.begin(), lengths.end(), 0);
  }
}

// Canonical codes for the given lengths, bit-reversed for LSB-first output.
std::vector<std::uint32_t> CanonicalCodes(const std::vector<int>& lengths) {
  std::array<int, 16> count{};
  for (int l : lengths) ++count[l];
  // Unused symbols must not take up code space, or the first codes would be shifted.
  count[0] = 0;
  std::array<std::uint32_t, 16> next{};
  std::uint32_t code = 0;
  // Lengths {2, 1, 3, 3} give first codes 0, 2 and 6 for 1, 2 and 3 bits, so the symbols get 10,
  // 0, 110 and 111, stored reversed as 01, 0, 011 and 111.
  for (int bits = 1; bits < 16; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = code;
  }
  std::vector<std::uint32_t> codes(lengths.size(), 0);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    int l = lengths[i];
    if (l == 0) continue;
    std::uint32_t c = next[l]++;
    std::uint32_t r = 0;
    for (int b = 0; b < l; ++b) r |= ((c >> b) & 1u) << (l - 1 - b);
    codes[i] = r;
  }
  return codes;
}

// Greedy parse with one step of lookahead. `head` holds the newest position for each hash, and
// `prev`, a ring indexed by position modulo the window, links it to older ones. Positions are
// ints, so the input size must fit an int. Empty input gives no tokens.
std::vector<Token> Match(std::string_view data) {
  const int n = static_cast<int>(data.size());
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  std::vector<int> head(1 << kHashBits, -1);
  std::vector<int> prev(kWindow, -1);
  auto hash = [&](int i) {
    std::uint32_t h = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
    return static_cast<int>((h * 2654435761u) >> (32 - kHashBits));
  };
  auto insert = [&](int i) {
    // The hash reads three bytes, so the last two positions are never entered.
    if (i + kMinMatch > n) return;
    int h = hash(i);
    prev[i % kWindow] = head[h];
    head[h] = i;
  };
  auto longest = [&](int i, int& best_dist) {
    int best = 0;
    if (i + kMinMatch > n) return 0;
    const int max_len = std::min(kMaxMatch, n - i);
    int cand = head[hash(i)];
    // Stopping at distance 32767 keeps the candidate's ring slot from having been reused by a
    // newer position.
    for (int chain = 0; cand >= 0 && i - cand <= kWindow - 1 && chain < kMaxChain; ++chain) {
      // A candidate can only beat `best` if it also agrees at offset `best`, so this one
      // comparison skips most full ones. The break at max_len keeps that offset inside the data.
      if (p[cand + best] == p[i + best]) {
        int len = 0;
        while (len < max_len && p[cand + len] == p[i + len]) ++len;
        // Strictly longer, so among equal lengths the nearest candidate, met first, wins. A match
        // may run past position i into its own output: "aaaaa" becomes a literal and a match of
        // length 4 at distance 1.
        if (len > best) {
          best = len;
          best_dist = i - cand;
          if (len == max_len) break;
        }
      }
      int next = prev[cand % kWindow];
      // Positions must fall along a chain; anything else ends the walk, so it cannot loop.
      if (next >= cand) break;
      cand = next;
    }
    return best >= kMinMatch ? best : 0;
  };

  std::vector<Token> tokens;
  int i = 0;
  while (i < n) {
    int dist = 0;
    int len = longest(i, dist);
    if (len > 0 && i + 1 < n) {
      // Lazy matching: prefer a literal here when the next position matches longer.
      insert(i);
      // Position i is already in the chains here, so the search from i + 1 can find a match at
      // distance 1.
      int dist2 = 0;
      int len2 = longest(i + 1, dist2);
      if (len2 > len) {
        tokens.push_back({0, p[i]});
        ++i;
        continue;  // position i + 1 is examined afresh (its hash is not yet inserted)
      }
      tokens.push_back({static_cast<std::uint16_t>(len), static_cast<std::uint16_t>(dist)});
      // Positions inside the match are entered too, so later matches can start there; k begins at
      // 1 because i is already in.
      for (int k = 1; k < len; ++k) insert(i + k);
      i += len;
    } else if (len > 0) {
      tokens.push_back({static_cast<std::uint16_t>(len), static_cast<std::uint16_t>(dist)});
      i += len;
    } else {
      insert(i);
      tokens.push_back({0, p[i]});
      ++i;
    }
  }
  return tokens;
}

void WriteBlock(BitWriter& out, const Token* tokens, std::size_t count, bool final) {
  std::vector<std::uint32_t> lit_freq(286, 0), dist_freq(30, 0);
  for (std::size_t t = 0; t < count; ++t) {
    if (tokens[t].length == 0) {
      ++lit_freq[tokens[t].value];
    } else {
      ++lit_freq[257 + LengthCode(tokens[t].length)];
      ++dist_freq[DistCode(tokens[t].value)];
    }
  }
  // The end-of-block symbol is sent once per block and needs a code even when there are no tokens.
  lit_freq[256] = 1;
  // At least two distance codes keep every decoder happy.
  int nonzero = 0;
  for (auto f : dist_freq) nonzero += f > 0;
  if (nonzero < 2) {
    if (dist_freq[0] == 0) dist_freq[0] = 1; else dist_freq[1] = 1;
  }
  std::vector<int> lit_len = CodeLengths(lit_freq, 15);
  std::vector<int> dist_len = CodeLengths(dist_freq, 15);
  auto lit_code = CanonicalCodes(lit_len);
  auto dist_code = CanonicalCodes(dist_len);

  // Trailing unused symbols are not sent. The loop stops at 257 at the latest, as symbol 256 has a
  // code.
  int hlit = 286;
  while (hlit > 257 && lit_len[hlit - 1] == 0) --hlit;
  int hdist = 30;
  while (hdist > 1 && dist_len[hdist - 1] == 0) --hdist;

  // Run-length encode both length tables as one sequence.
  std::vector<int> seq(lit_len.begin(), lit_len.begin() + hlit);
  // Joined before run-length coding, so a run may cross from one table into the other.
  seq.insert(seq.end(), dist_len.begin(), dist_len.begin() + hdist);
  struct Rle { int symbol, extra; };
  std::vector<Rle> rle;
  for (std::size_t i = 0; i < seq.size();) {
    std::size_t run = 1;
    while (i + run < seq.size() && seq[i + run] == seq[i]) ++run;
    if (seq[i] == 0 && run >= 3) {
      // 200 zeros become symbol 18 for 138 (extra 127) and again for 62 (extra 51). One or two
      // zeros are written singly.
      std::size_t r = std::min<std::size_t>(run, 138);
      if (r >= 11) rle.push_back({18, static_cast<int>(r - 11)});
      else rle.push_back({17, static_cast<int>(r - 3)});
      i += r;
    } else if (seq[i] != 0 && run >= 4) {
      rle.push_back({seq[i], 0});
      // Symbol 16 repeats the previous length 3 to 6 times, so the value itself goes first. A run
      // of 8 is sent as the value, a repeat of 6, and the value once more.
      std::size_t r = std::min<std::size_t>(run - 1, 6);
      rle.push_back({16, static_cast<int>(r - 3)});
      i += 1 + r;
    } else {
      rle.push_back({seq[i], 0});
      ++i;
    }
  }
  std::vector<std::uint32_t> cl_freq(19, 0);
  for (auto& r : rle) ++cl_freq[r.symbol];
  // These lengths are themselves sent in 3 bits, hence the limit of 7.
  std::vector<int> cl_len = CodeLengths(cl_freq, 7);
  auto cl_code = CanonicalCodes(cl_len);
  int hclen = 19;
  while (hclen > 4 && cl_len[kClOrder[hclen - 1]] == 0) --hclen;

  out.Put(final ? 1 : 0, 1);
  out.Put(2, 2);  // dynamic Huffman
  out.Put(hlit - 257, 5);
  out.Put(hdist - 1, 5);
  out.Put(hclen - 4, 4);
  for (int i = 0; i < hclen; ++i) out.Put(cl_len[kClOrder[i]], 3);
  for (auto& r : rle) {
    out.Put(cl_code[r.symbol], cl_len[r.symbol]);
    if (r.symbol == 16) out.Put(r.extra, 2);
    if (r.symbol == 17) out.Put(r.extra, 3);
    if (r.symbol == 18) out.Put(r.extra, 7);
  }
  for (std::size_t t = 0; t < count; ++t) {
    const Token& tok = tokens[t];
    if (tok.length == 0) {
      out.Put(lit_code[tok.value], lit_len[tok.value]);
      continue;
    }
    int lc = LengthCode(tok.length);
    out.Put(lit_code[257 + lc], lit_len[257 + lc]);
    // Extra bits go straight after their symbol, as the offset from its base; a count of 0 writes
    // nothing.
    out.Put(tok.length - kLenBase[lc], kLenExtra[lc]);
    int dc = DistCode(tok.value);
    out.Put(dist_code[dc], dist_len[dc]);
    out.Put(tok.value - kDistBase[dc], kDistExtra[dc]);
  }
  out.Put(lit_code[256], lit_len[256]);
}

}  // namespace

std::uint32_t Crc32(std::string_view data, std::uint32_t crc) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Undoes the inversion made on return, so a checksum can be continued: Crc32(b, Crc32(a)) equals
  // that of a followed by b.
  crc = ~crc;
  for (unsigned char b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t Adler32(std::string_view data) {
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : data) {
    // Reducing at every byte keeps both sums far below 32 bits. The single byte 97 gives a = b =
    // 98, so 0x00620062.
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string Deflate(std::string_view data) {
  BitWriter out;
  std::vector<Token> tokens = Match(data);
  // A stream needs a final block even for empty input; this one holds only the end symbol.
  if (tokens.empty()) {
    WriteBlock(out, nullptr, 0, true);
  } else {
    for (std::size_t start = 0; start < tokens.size(); start += kBlockTokens) {
      std::size_t count = std::min(kBlockTokens, tokens.size() - start);
      // Matches may reach back into earlier blocks, since the tokens were found over the whole
      // input.
      WriteBlock(out, tokens.data() + start, count, start + count == tokens.size());
    }
  }
  out.Flush();
  return out.Take();
}

std::string ZlibCompress(std::string_view data, int empty_stored_blocks) {
  std::string z;
  z.push_back(static_cast<char>(0x78));  // deflate, 32 KiB window
  z.push_back(static_cast<char>(0xDA));  // maximum compression level, no dictionary; 0x78DA % 31 == 0
  for (int i = 0; i < empty_stored_blocks; ++i) {
    // BFINAL 0, BTYPE 00, padding to the byte; LEN 0, NLEN 0xFFFF.
    z.append("\x00\x00\x00\xFF\xFF", 5);
  }
  // Plain appending works because the header and the stored blocks are whole bytes.
  z += Deflate(data);
  std::uint32_t adler = Adler32(data);
  // Taken over the uncompressed data and sent high byte first, unlike the bit order of the deflate
  // data.
  for (int shift = 24; shift >= 0; shift -= 8) z.push_back(static_cast<char>((adler >> shift) & 0xFF));
  return z;
}

}  // namespace mkicon
