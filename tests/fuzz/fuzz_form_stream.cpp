// Fuzz target: the binary definition reader alone. Any bytes either read into a tree that keeps
// the stream's limits or raise EReadError; nothing else may come out of it.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "tests/fuzz/fuzz_support.h"
#include "toolkit/exceptions.h"
#include "toolkit/form_stream_reader.h"
#include "toolkit/form_stream.h"

namespace {

int ValueDepth(const TPropValue& value) {
  int deepest = 0;
  for (const auto& item : value.items) {
    const int d = ValueDepth(item) + 1;
    if (d > deepest) deepest = d;
  }
  return deepest;
}

// The limits a tree read from any stream keeps: every object has a class name, and neither
// objects nor values nest deeper than the stream allows.
void CheckTree(const TStreamObject& object, int depth) {
  fuzz::Check(depth <= formstream::kMaxDepth, "an object deeper than the limit was read");
  fuzz::Check(!object.ClassName.empty(), "an object without a class name was read");
  for (const auto& [name, value] : object.Properties) {
    fuzz::Check(!name.empty(), "a property without a name was read");
    fuzz::Check(depth + 1 + ValueDepth(value) <= formstream::kMaxDepth, "a value deeper than the limit was read");
  }
  for (const auto& child : object.Children) CheckTree(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<TStreamObject> read = fuzz::ReadTree(data, size);
  if (!read) return 0;
  const TStreamObject& tree = *read;
  CheckTree(tree, 0);
  return 0;
}
