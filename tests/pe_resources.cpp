// Reading Windows PE files for tests.
#include "tests/pe_resources.h"

#include <algorithm>
#include <stdexcept>

namespace pe {
namespace {

// Parses a PE image held in memory into its header fields, import names and resources, and
// rebuilds an .ico file from a group icon and its images. Reads go through a bounds-checked view
// of the input, so a truncated or inconsistent file ends in std::runtime_error rather than a stray
// read. The section table has to be loaded before imports or resources, because it is what turns
// virtual addresses into file offsets. Resource names and subdirectories count from the start of
// the resource tree, so that base is stored before the tree is walked.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("PE file: " + what); }

// Bounds-checked little-endian access to the file.
class Bytes {
 public:
  // Keeps a view, not a copy: the underlying bytes must outlive this object and every slice taken
  // from it.
  explicit Bytes(std::string_view d) : d_(d) {}
  std::size_t size() const { return d_.size(); }
  void Need(std::uint64_t at, std::uint64_t len, const char* what) const {
    // Subtracting instead of adding at + len keeps the test from wrapping. With 100 bytes, at 98
    // and len 4, only 2 remain and the read is refused.
    if (at > d_.size() || len > d_.size() - at) Fail(std::string(what) + " lies past the end of the file");
  }
  std::uint32_t U8(std::uint64_t at, const char* what) const {
    Need(at, 1, what);
    return static_cast<std::uint8_t>(d_[at]);
  }
  std::uint32_t U16(std::uint64_t at, const char* what) const {
    Need(at, 2, what);
    // The low byte comes first, so the bytes 4D 5A give 0x5A4D.
    return U8(at, what) | U8(at + 1, what) << 8;
  }
  std::uint32_t U32(std::uint64_t at, const char* what) const {
    Need(at, 4, what);
    return U16(at, what) | U16(at + 2, what) << 16;
  }
  std::string_view Slice(std::uint64_t at, std::uint64_t len, const char* what) const {
    Need(at, len, what);
    return d_.substr(at, len);
  }

 private:
  std::string_view d_;
};

// The field order matters: Read fills this by position, in an order that differs from the file's.
struct Section {
  std::uint32_t virtual_address, virtual_size, raw_offset, raw_size;
};

class Reader {
 public:
  explicit Reader(std::string_view file) : b_(file) {}

  PeFile Read() {
    PeFile pe;
    if (b_.U16(0, "DOS header") != 0x5A4D) Fail("no MZ signature");
    const std::uint64_t nt = b_.U32(0x3C, "DOS header");
    if (b_.U32(nt, "PE signature") != 0x00004550) Fail("no PE signature");
    const std::uint64_t coff = nt + 4;
    pe.machine = static_cast<std::uint16_t>(b_.U16(coff, "COFF header"));
    const std::uint32_t sections = b_.U16(coff + 2, "COFF header");
    pe.time_date_stamp = b_.U32(coff + 4, "COFF header");
    pe.characteristics = static_cast<std::uint16_t>(b_.U16(coff + 18, "COFF header"));
    const std::uint32_t optional_size = b_.U16(coff + 16, "COFF header");
    const std::uint64_t opt = coff + 20;
    b_.Need(opt, optional_size, "optional header");
    const std::uint32_t magic = b_.U16(opt, "optional header");
    if (magic == 0x10B) pe.pe32_plus = false;
    else if (magic == 0x20B) pe.pe32_plus = true;
    else Fail("unknown optional header magic " + std::to_string(magic));
    pe.subsystem = static_cast<std::uint16_t>(b_.U16(opt + 68, "optional header"));
    pe.dll_characteristics = static_cast<std::uint16_t>(b_.U16(opt + 70, "optional header"));
    // PE32+ has wider fields ahead of the directory count, which moves it from 92 to 108;
    // subsystem and DLL characteristics lie at the same offsets in both formats.
    const std::uint64_t count_at = opt + (pe.pe32_plus ? 108 : 92);
    if (count_at + 4 > opt + optional_size) Fail("optional header too short");
    const std::uint32_t dir_count = b_.U32(count_at, "optional header");
    // Each directory takes 8 bytes: a PE32 header with 16 of them needs 92 + 4 + 128 = 224 bytes.
    // The 64-bit product keeps a huge count from wrapping past this test.
    if (count_at + 4 + 8ull * dir_count > opt + optional_size) Fail("data directories do not fit the optional header");
    auto directory = [&](std::uint32_t index) -> std::pair<std::uint32_t, std::uint32_t> {
      // An index past the stored count reads as address 0, which the callers below take as absent.
      if (index >= dir_count) return {0, 0};
      return {b_.U32(count_at + 4 + 8ull * index, "data directory"),
              b_.U32(count_at + 8 + 8ull * index, "data directory")};
    };
    // The section table follows the optional header at its declared size, not at a size derived
    // from the magic.
    const std::uint64_t table = opt + optional_size;
    b_.Need(table, 40ull * sections, "section table");
    for (std::uint32_t i = 0; i < sections; ++i) {
      const std::uint64_t s = table + 40ull * i;
      sections_.push_back({b_.U32(s + 12, "section table"), b_.U32(s + 8, "section table"),
                           b_.U32(s + 20, "section table"), b_.U32(s + 16, "section table")});
    }
    if (auto [rva, size] = directory(5); rva != 0) pe.relocations_size = size;
    if (auto [rva, size] = directory(1); rva != 0) ReadImports(rva, pe);
    if (auto [rva, size] = directory(2); rva != 0) {
      // Must be set before the walk, since Id and the subdirectory offsets add to it.
      resource_base_ = Offset(rva, 16, "resource directory");
      ReadResourceDirectory(resource_base_, 0, {}, pe);
    }
    return pe;
  }

 private:
  // File offset of `len` bytes at virtual address `rva`, all inside one section's raw data.
  std::uint64_t Offset(std::uint64_t rva, std::uint64_t len, const char* what) const {
    for (const Section& s : sections_) {
      // Either size can be the larger: raw data is padded to the file alignment, while a virtual
      // tail may be zero-filled at load and have no bytes in the file. An address in such a tail
      // belongs to the section but is refused just below.
      const std::uint64_t extent = std::max(s.virtual_size, s.raw_size);
      if (rva >= s.virtual_address && rva < s.virtual_address + extent) {
        const std::uint64_t within = rva - s.virtual_address;
        if (within + len > s.raw_size) Fail(std::string(what) + " is not stored in the file");
        b_.Need(s.raw_offset + within, len, what);
        // For a section at address 0x1000 stored at 0x400, address 0x1010 becomes file offset
        // 0x410.
        return s.raw_offset + within;
      }
    }
    Fail(std::string(what) + " is outside every section");
  }

  std::string CString(std::uint64_t rva, const char* what) const {
    std::string out;
    // The address is translated once; the following characters are read from consecutive file
    // offsets.
    for (std::uint64_t at = Offset(rva, 1, what);; ++at) {
      const char c = static_cast<char>(b_.U8(at, what));
      if (c == '\0') return out;
      out.push_back(c);
      if (out.size() > 4096) Fail(std::string(what) + " is unterminated");
    }
  }

  void ReadImports(std::uint32_t rva, PeFile& pe) {
    for (std::uint64_t i = 0;; ++i) {
      // The list carries no count and ends at an all-zero descriptor, so this cap stops a list
      // that lacks one.
      if (i > 4096) Fail("import directory has no end");
      const std::uint64_t d = Offset(rva + 20 * i, 20, "import descriptor");
      bool all_zero = true;
      for (int k = 0; k < 20; k += 4) all_zero = all_zero && b_.U32(d + k, "import descriptor") == 0;
      if (all_zero) return;
      pe.imported_dlls.push_back(CString(b_.U32(d + 12, "import descriptor"), "imported DLL name"));
    }
  }

  ResourceId Id(std::uint32_t raw) const {
    // A clear top bit means a numeric id; a set one makes the low 31 bits an offset to a 16-bit
    // length and that many UTF-16 units.
    if ((raw & 0x80000000u) == 0) return ResourceId::Number(raw);
    const std::uint64_t at = resource_base_ + (raw & 0x7FFFFFFFu);
    const std::uint32_t length = b_.U16(at, "resource name");
    std::string name;
    for (std::uint32_t i = 0; i < length; ++i) {
      const std::uint32_t ch = b_.U16(at + 2 + 2ull * i, "resource name");
      // Units outside ASCII become '?', so a surrogate pair yields two.
      name.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    return ResourceId::Name(std::move(name));
  }

  // Levels: 0 type, 1 name, 2 language; data entries hang below level 2.
  void ReadResourceDirectory(std::uint64_t at, int level, std::vector<ResourceId> path, PeFile& pe) {
    // Also bounds the recursion when a directory entry points back at its own directory.
    if (level > 2) Fail("resource tree is deeper than three levels");
    const std::uint32_t named = b_.U16(at + 12, "resource directory");
    const std::uint32_t numbered = b_.U16(at + 14, "resource directory");
    // Named and numbered entries form one contiguous array, so a single loop covers both.
    for (std::uint32_t i = 0; i < named + numbered; ++i) {
      const std::uint64_t e = at + 16 + 8ull * i;
      const ResourceId id = Id(b_.U32(e, "resource directory entry"));
      const std::uint32_t target = b_.U32(e + 4, "resource directory entry");
      // Each entry extends its own copy, so siblings start from the same parent path.
      std::vector<ResourceId> here = path;
      here.push_back(id);
      if (target & 0x80000000u) {
        ReadResourceDirectory(resource_base_ + (target & 0x7FFFFFFFu), level + 1, here, pe);
        continue;
      }
      // Past this test the path holds exactly three ids, which the indexing of here relies on.
      if (level != 2) Fail("resource data entry above the language level");
      const std::uint64_t leaf = resource_base_ + target;
      // The entry itself is found relative to the resource base, but the data address in it is a
      // virtual address and needs Offset.
      const std::uint32_t data_rva = b_.U32(leaf, "resource data entry");
      const std::uint32_t size = b_.U32(leaf + 4, "resource data entry");
      Resource r;
      r.type = here[0];
      r.name = here[1];
      if (!here[2].number) Fail("resource language is not a number");
      r.language = *here[2].number;
      r.data = std::string(b_.Slice(Offset(data_rva, size, "resource data"), size, "resource data"));
      pe.resources.push_back(std::move(r));
    }
  }

  Bytes b_;
  std::vector<Section> sections_;
  std::uint64_t resource_base_ = 0;
};

}  // namespace

PeFile ReadPe(std::string_view file) { return Reader(file).Read(); }

std::string AssembleIco(std::string_view group, const std::vector<Resource>& resources) {
  const Bytes g(group);
  if (g.U16(0, "group icon header") != 0 || g.U16(2, "group icon header") != 1)
    throw std::runtime_error("group icon: bad header");
  const std::uint32_t count = g.U16(4, "group icon header");
  g.Need(6, 14ull * count, "group icon entries");
  std::string head(group.substr(0, 6)), images;
  // Image data starts behind the 16-byte .ico entries, not the 14-byte group entries: with two
  // images the first lies at 38, and if it has 1000 bytes the second lies at 1038.
  std::uint64_t offset = 6 + 16ull * count;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t e = 6 + 14ull * i;
    const std::uint32_t id = g.U16(e + 12, "group icon entry");
    const Resource* image = nullptr;
    for (const Resource& r : resources)
      if (r.type == ResourceId::Number(3) && r.name == ResourceId::Number(id)) image = &r;
    if (image == nullptr) throw std::runtime_error("group icon: icon " + std::to_string(id) + " is missing");
    // The size is copied into the new directory with the entry, so it has to agree with the data
    // the offsets are computed from.
    if (image->data.size() != g.U32(e + 8, "group icon entry"))
      throw std::runtime_error("group icon: icon " + std::to_string(id) + " has another size");
    // The first 12 bytes are the same in both formats; the 2-byte icon id after them gives way to
    // a 4-byte file offset.
    head.append(group.substr(e, 12));
    for (int shift = 0; shift < 32; shift += 8) head.push_back(static_cast<char>((offset >> shift) & 0xFF));
    offset += image->data.size();
    images += image->data;
  }
  return head + images;
}

}  // namespace pe
