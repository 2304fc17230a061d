// The classes a stored definition may name.
#include "toolkit/class_registry.h"

#include <string>
#include <utility>
#include <vector>

#include "toolkit/text_utils.h"

namespace {
// The list is a function-local static, built at the first call, so a registration made while other
// globals are still being initialised finds it ready.
std::vector<std::pair<std::string, TComponentFactory>>& Registry() {
  static std::vector<std::pair<std::string, TComponentFactory>> registry;
  return registry;
}
}  // namespace

void RegisterClass(std::string_view class_name, TComponentFactory factory) {
  for (auto& [name, f] : Registry()) {
    if (SameText(name, class_name)) {
      f = factory;
      return;
    }
  }
  Registry().emplace_back(std::string(class_name), factory);
}

// The result points into the list itself, so it holds only until RegisterClass adds another name,
// which may move the entries.
const TComponentFactory* FindClass(std::string_view class_name) {
  for (const auto& [name, f] : Registry())
    if (SameText(name, class_name)) return &f;
  return nullptr;
}
