// The process-wide resource list: named byte strings registered at start-up and found by name.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// One entry of the resource list. ValueType is always upper case.
struct TLResource {
  std::string Name;
  std::string ValueType;
  std::string Value;
};

/// Named entries, each with an upper-case type text and a byte-string value.
class TLResourceList {
 public:
  /// Appends one entry whose value is the pieces joined in order with nothing between them.
  /// The type is stored in upper case. With no pieces, nothing is added.
  void Add(std::string_view name, std::string_view value_type, std::span<const std::string_view> values);
  void Add(std::string_view name, std::string_view value_type, std::initializer_list<std::string_view> values) {
    Add(name, value_type, std::span<const std::string_view>(values.begin(), values.size()));
  }

  /// The first entry whose name equals `name` without regard to letter case, or nullptr.
  const TLResource* Find(std::string_view name) const;

  std::size_t Count() const { return entries_.size(); }

 private:
  std::vector<TLResource> entries_;
};

/// The one resource list of the process; it lives until the process ends.
TLResourceList& ResourceList();
