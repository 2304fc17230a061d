// A small reader of Windows PE files (PE32 and PE32+) for tests: headers, imported DLLs
// and the resource tree, read through the layer's checked byte reader: a part that lies past the
// end of the file is named in the error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pe {

/// A resource type, name or language: a number or a (UTF-16 in the file, here ASCII) name.
struct ResourceId {
  std::optional<std::uint32_t> number;  // set when the id is a number
  std::string name;                     // used when it is not

  static ResourceId Number(std::uint32_t n) { return {n, {}}; }
  static ResourceId Name(std::string s) { return {std::nullopt, std::move(s)}; }
  bool operator==(const ResourceId&) const = default;
  std::string ToString() const { return number ? std::to_string(*number) : '"' + name + '"'; }
};

struct Resource {
  ResourceId type;
  ResourceId name;
  std::uint32_t language = 0;
  std::string data;
};

struct PeFile {
  std::uint16_t machine = 0;  // 0x14c i386, 0x8664 x86-64
  bool pe32_plus = false;
  std::uint16_t subsystem = 0;            // 2 GUI, 3 console
  std::uint16_t characteristics = 0;      // COFF header flags: 0x20 large address aware
  std::uint16_t dll_characteristics = 0;  // 0x20 high-entropy ASLR, 0x40 ASLR, 0x100 DEP
  std::uint32_t relocations_size = 0;     // the base relocation directory's size in bytes
  std::uint32_t time_date_stamp = 0;
  std::vector<std::string> imported_dlls;  // in the order of the import directory
  std::vector<Resource> resources;         // type, then name, then language order of the tree
};

/// Parses a PE image. Throws std::runtime_error naming what is wrong or missing.
PeFile ReadPe(std::string_view file);

/// Rebuilds an .ico file from a group icon resource (RT_GROUP_ICON data) and the icon
/// images (RT_ICON resources, looked up by the ids in the group). Throws
/// std::runtime_error when the group is malformed or an image is missing.
std::string AssembleIco(std::string_view group, const std::vector<Resource>& resources);

}  // namespace pe
