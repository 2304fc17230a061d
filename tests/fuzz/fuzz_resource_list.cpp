// Fuzz target: TLResourceList against a plain model of it. The input is a list of operations
// (add an entry from name, type and pieces; find a name, often an added one in other letter
// case) run on a fresh list and on the model; any disagreement is a finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_support.h"
#include "toolkit/resource_list.h"

namespace {

// The model: entries in the order added, found by a linear search without regard to ASCII case.
struct Entry {
  std::string name, type, value;
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

const Entry* ModelFind(const std::vector<Entry>& model, std::string_view name) {
  for (const Entry& e : model)
    if (EqualIgnoringAsciiCase(e.name, name)) return &e;
  return nullptr;
}

// Reads the operations out of the input; past its end every read gives zeros.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A short text: a length byte (up to 15), then that many bytes.
  std::string Text() {
    std::string s;
    for (std::size_t n = Byte() % 16; n > 0 && !AtEnd(); --n) s.push_back(static_cast<char>(Byte()));
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// `name` with the letter case of each character flipped where `mask` (repeating) has a bit set.
std::string MixCase(const std::string& name, std::uint8_t mask) {
  std::string s = name;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (mask >> (i % 8) & 1) s[i] = s[i] == Lower(s[i]) ? Upper(s[i]) : Lower(s[i]);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  TLResourceList list;
  std::vector<Entry> model;
  while (!in.AtEnd()) {
    const std::uint8_t op = in.Byte();
    if (op % 2 == 0) {
      const std::string name = in.Text(), type = in.Text();
      std::vector<std::string> pieces(op / 2 % 5);  // 0 to 4 pieces
      for (auto& piece : pieces) piece = in.Text();
      const std::vector<std::string_view> views(pieces.begin(), pieces.end());
      list.Add(name, type, views);
      if (!pieces.empty()) {
        Entry e{name, "", ""};
        for (char c : type) e.type.push_back(Upper(c));
        for (const auto& piece : pieces) e.value += piece;
        model.push_back(std::move(e));
      }
      fuzz::Check(list.Count() == model.size(), "Count differs from the number of entries added");
    } else {
      // Half of the finds look for an added entry's name in another letter case.
      std::string name;
      if (op / 2 % 2 == 0 && !model.empty()) name = MixCase(model[in.Byte() % model.size()].name, in.Byte());
      else name = in.Text();
      const TLResource* found = list.Find(name);
      const Entry* expected = ModelFind(model, name);
      fuzz::Check((found == nullptr) == (expected == nullptr),
                  "Find and the model disagree on whether the name is there");
      if (found != nullptr)
        fuzz::Check(
            found->Name == expected->name && found->ValueType == expected->type && found->Value == expected->value,
            "Find returned another entry, or another name, type or value, than the model's first of that name");
    }
  }
  return 0;
}
