// The process-wide resource list.
#include "toolkit/resource_list.h"

#include "toolkit/text_utils.h"

void TLResourceList::Add(std::string_view name, std::string_view value_type, std::span<const std::string_view> values) {
  if (values.empty()) return;
  TLResource entry;
  entry.Name = name;
  entry.ValueType = UpperCaseAscii(value_type);
  std::size_t total = 0;
  for (auto piece : values) total += piece.size();
  entry.Value.reserve(total);
  for (auto piece : values) entry.Value.append(piece);
  entries_.push_back(std::move(entry));
}

const TLResource* TLResourceList::Find(std::string_view name) const {
  for (const auto& entry : entries_)
    if (SameText(entry.Name, name)) return &entry;
  return nullptr;
}

TLResourceList& ResourceList() {
  // Built on first use so that registrations made during static initialisation of any
  // translation unit find it ready; never destroyed, as entries live until the process ends.
  static auto* list = new TLResourceList;
  return *list;
}
