// Reading Windows PE files for tests, through the layer's checked byte reader.
#include "tests/pe_resources.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "toolkit/byte_reader.h"

namespace pe {
namespace {

// Being noreturn lets Offset end in a call to it without returning a value.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("PE file: " + what); }

// Raises "<what> lies past the end of the file" when a read of `r` found no bytes.
void Check(const TByteReader& r, const char* what) {
  // Callers read several fields and check once afterwards, so this relies on a failed read keeping
  // `r` failed through the reads that follow.
  if (!r.Ok()) Fail(std::string(what) + " lies past the end of the file");
}

struct Section {
  std::uint32_t virtual_address, virtual_size, raw_offset, raw_size;
};

// Parses one PE file held in memory. Read walks the headers in file order and fills sections_
// first, because Offset needs that table to turn the virtual addresses of imports and resources
// into file positions. resource_base_ must be set before the resource tree is walked, as Id and
// the directory offsets count from it. The reader keeps only a view, so the file's bytes must
// outlive it; the PeFile gets its own copies.
class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}

  PeFile Read() {
    PeFile pe;
    TByteReader dos(file_);
    const std::uint32_t mz = dos.U16();
    Check(dos, "DOS header");
    if (mz != 0x5A4D) Fail("no MZ signature");
    // The four bytes at 0x3C give the file position of the PE signature.
    dos.Seek(0x3C);
    const std::uint32_t nt = dos.U32();
    Check(dos, "DOS header");

    TByteReader headers = At(nt);
    const std::uint32_t signature = headers.U32();
    Check(headers, "PE signature");
    if (signature != 0x00004550) Fail("no PE signature");
    pe.machine = headers.U16();
    const std::uint32_t sections = headers.U16();
    pe.time_date_stamp = headers.U32();
    headers.Skip(8);  // the symbol table's place and size
    const std::uint32_t optional_size = headers.U16();
    pe.characteristics = headers.U16();
    Check(headers, "COFF header");

    // Confining `opt` to the declared size stops a short optional header from being read on into
    // the section table. Taking these bytes also leaves `headers` at the start of that table.
    TByteReader opt(headers.Bytes(optional_size));
    Check(headers, "optional header");
    const std::uint32_t magic = opt.U16();
    if (!opt.Ok()) Fail("optional header too short");
    if (magic == 0x10B) pe.pe32_plus = false;
    else if (magic == 0x20B) pe.pe32_plus = true;
    else Fail("unknown optional header magic " + std::to_string(magic));
    // Both formats have the subsystem at 68: PE32+ widens the image base by four bytes but drops
    // the four-byte field before it.
    opt.Seek(68);
    pe.subsystem = opt.U16();
    pe.dll_characteristics = opt.U16();
    // Four stack and heap sizes start at 72. At 4 bytes each they push the directory count to 92,
    // at 8 bytes each to 108, with the loader flags between.
    opt.Seek(pe.pe32_plus ? 108 : 92);
    const std::uint32_t dir_count = opt.U32();
    if (!opt.Ok()) Fail("optional header too short");
    const std::string_view directories = opt.Bytes(8 * std::size_t{dir_count});
    if (!opt.Ok()) Fail("data directories do not fit the optional header");
    // An index the file has no entry for yields address 0, which the callers below treat as an
    // absent directory.
    auto directory = [&](std::uint32_t index) -> std::pair<std::uint32_t, std::uint32_t> {
      if (index >= dir_count) return {0, 0};
      TByteReader entry(directories);
      entry.Seek(8ull * index);
      const std::uint32_t rva = entry.U32();
      return {rva, entry.U32()};
    };

    // Each section header has 40 bytes: 8 for the name, 16 read below, 16 skipped. Checking the
    // whole table here covers all reads in the loop.
    TByteReader table(headers.Bytes(40 * std::size_t{sections}));
    Check(headers, "section table");
    for (std::uint32_t i = 0; i < sections; ++i) {
      table.Skip(8);  // the name
      const std::uint32_t virtual_size = table.U32(), virtual_address = table.U32();
      const std::uint32_t raw_size = table.U32(), raw_offset = table.U32();
      table.Skip(16);  // relocations, line numbers and flags
      sections_.push_back({virtual_address, virtual_size, raw_offset, raw_size});
    }
    // Directory 5 holds the base relocations, 1 the imports and 2 the resources. Following the
    // last two needs the finished section table.
    if (auto [rva, size] = directory(5); rva != 0) pe.relocations_size = size;
    if (auto [rva, size] = directory(1); rva != 0) ReadImports(rva, pe);
    if (auto [rva, size] = directory(2); rva != 0) {
      resource_base_ = Offset(rva, 16, "resource directory");
      ReadResourceDirectory(resource_base_, 0, {}, pe);
    }
    return pe;
  }

 private:
  // A reader of the file from `offset` on (failed when that lies past the end).
  TByteReader At(std::uint64_t offset) const {
    TByteReader r(file_);
    r.Seek(offset);
    return r;
  }

  // File offset of `len` bytes at virtual address `rva`, all inside one section's raw data.
  std::uint64_t Offset(std::uint64_t rva, std::size_t len, const char* what) const {
    for (const Section& s : sections_) {
      // Either size may be the larger: raw data is padded to the file alignment, while zero-filled
      // memory has no bytes in the file.
      const std::uint64_t extent = std::max(s.virtual_size, s.raw_size);
      if (rva >= s.virtual_address && rva < s.virtual_address + extent) {
        const std::uint64_t within = rva - s.virtual_address;
        // With address 0x2000, virtual size 0x1000, raw size 0x200 and raw offset 0x400, rva
        // 0x2010 maps to 0x410, but 0x2300 fails here: it exists only in memory.
        if (within + len > s.raw_size) Fail(std::string(what) + " is not stored in the file");
        // The section header may itself point past the end of the file, so the range is tried
        // against the real bytes.
        TByteReader stored = At(s.raw_offset + within);
        stored.Skip(len);
        Check(stored, what);
        return s.raw_offset + within;
      }
    }
    Fail(std::string(what) + " is outside every section");
  }

  std::string CString(std::uint64_t rva, const char* what) const {
    std::string out;
    // The length is unknown yet, so Offset vouches for the first byte only; the loop checks each
    // further byte against the file's end and accepts at most 4096 characters.
    TByteReader text = At(Offset(rva, 1, what));
    for (;;) {
      const char c = static_cast<char>(text.U8());
      Check(text, what);
      if (c == '\0') return out;
      out.push_back(c);
      if (out.size() > 4096) Fail(std::string(what) + " is unterminated");
    }
  }

  // Descriptors are 20 bytes each and carry no count: an all-zero one ends the list. The fourth
  // field is the address of the DLL's name.
  void ReadImports(std::uint32_t rva, PeFile& pe) {
    for (std::uint64_t i = 0;; ++i) {
      if (i > 4096) Fail("import directory has no end");
      TByteReader descriptor = At(Offset(rva + 20 * i, 20, "import descriptor"));
      std::uint32_t fields[5];
      for (std::uint32_t& field : fields) field = descriptor.U32();
      Check(descriptor, "import descriptor");
      if (std::all_of(std::begin(fields), std::end(fields), [](std::uint32_t f) { return f == 0; })) return;
      pe.imported_dlls.push_back(CString(fields[3], "imported DLL name"));
    }
  }

  ResourceId Id(std::uint32_t raw) const {
    // The top bit marks a name, and the rest is its offset from the resource base, not a virtual
    // address: 0x80000120 means 0x120 bytes in. A 16-bit length and that many UTF-16 units follow.
    if ((raw & 0x80000000u) == 0) return ResourceId::Number(raw);
    TByteReader text = At(resource_base_ + (raw & 0x7FFFFFFFu));
    const std::uint32_t length = text.U16();
    std::string name;
    for (std::uint32_t i = 0; i < length; ++i) {
      const std::uint32_t ch = text.U16();
      // Units outside ASCII become '?', so names differing only in those compare equal.
      name.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    }
    Check(text, "resource name");
    return ResourceId::Name(std::move(name));
  }

  // Levels: 0 type, 1 name, 2 language; data entries hang below level 2.
  void ReadResourceDirectory(std::uint64_t at, int level, std::vector<ResourceId> path, PeFile& pe) {
    // This limit also ends the recursion when a directory points back to itself or a parent.
    if (level > 2) Fail("resource tree is deeper than three levels");
    TByteReader dir = At(at);
    dir.Skip(12);  // flags, time stamp and version
    const std::uint32_t named = dir.U16();
    const std::uint32_t numbered = dir.U16();
    Check(dir, "resource directory");
    for (std::uint32_t i = 0; i < named + numbered; ++i) {
      const std::uint32_t raw_id = dir.U32(), target = dir.U32();
      Check(dir, "resource directory entry");
      const ResourceId id = Id(raw_id);
      std::vector<ResourceId> here = path;
      here.push_back(id);
      if (target & 0x80000000u) {
        ReadResourceDirectory(resource_base_ + (target & 0x7FFFFFFFu), level + 1, here, pe);
        continue;
      }
      if (level != 2) Fail("resource data entry above the language level");
      // The data entry's position counts from the resource base, but the address stored in it is a
      // virtual one and has to go through Offset.
      TByteReader leaf = At(resource_base_ + target);
      const std::uint32_t data_rva = leaf.U32();
      const std::uint32_t size = leaf.U32();
      Check(leaf, "resource data entry");
      Resource r;
      // At level 2 `here` holds exactly three ids, one added per level.
      r.type = here[0];
      r.name = here[1];
      if (!here[2].number) Fail("resource language is not a number");
      r.language = *here[2].number;
      TByteReader data = At(Offset(data_rva, size, "resource data"));
      r.data = std::string(data.Bytes(size));
      Check(data, "resource data");
      pe.resources.push_back(std::move(r));
    }
  }

  std::string_view file_;
  std::vector<Section> sections_;
  std::uint64_t resource_base_ = 0;
};

}  // namespace

PeFile ReadPe(std::string_view file) { return Reader(file).Read(); }

// Rebuilds an .ico file from a group icon resource. The six-byte header is the same in both, but
// group entries take 14 bytes and .ico entries 16, since the two-byte resource id gives way to a
// four-byte file offset. Images follow the directory in entry order.
std::string AssembleIco(std::string_view group, const std::vector<Resource>& resources) {
  TByteReader g(group);
  const std::uint32_t reserved = g.U16(), type = g.U16();
  Check(g, "group icon header");
  if (reserved != 0 || type != 1) throw std::runtime_error("group icon: bad header");
  const std::uint32_t count = g.U16();
  Check(g, "group icon header");
  TByteReader entries(g.Bytes(14 * std::size_t{count}));
  Check(g, "group icon entries");
  std::string head(group.substr(0, 6)), images;
  // Two images of 100 and 50 bytes start at 6 + 32 = 38 and 138.
  std::uint64_t offset = 6 + 16ull * count;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Each entry: the fields the .ico directory has (12 bytes), then the image's resource id.
    const std::string_view fields = entries.Bytes(12);
    const std::uint32_t id = entries.U16();
    TByteReader sizes(fields);
    sizes.Skip(8);
    const std::uint32_t size = sizes.U32();
    const Resource* image = nullptr;
    // Type 3 is a single icon image. Language is not compared, so the last resource with this id
    // is taken.
    for (const Resource& r : resources)
      if (r.type == ResourceId::Number(3) && r.name == ResourceId::Number(id)) image = &r;
    if (image == nullptr) throw std::runtime_error("group icon: icon " + std::to_string(id) + " is missing");
    // The size is copied into the new directory unchanged, so it must match the bytes appended or
    // the entry would describe the wrong range.
    if (image->data.size() != size)
      throw std::runtime_error("group icon: icon " + std::to_string(id) + " has another size");
    head.append(fields);
    for (int shift = 0; shift < 32; shift += 8) head.push_back(static_cast<char>((offset >> shift) & 0xFF));
    offset += image->data.size();
    images += image->data;
  }
  return head + images;
}

}  // namespace pe
