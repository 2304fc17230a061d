// Components with owners, and the checks of stored property values.
#include "toolkit/component.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/exceptions.h"
#include "toolkit/text_utils.h"

// Each component joins the end of its owner's list, which therefore stays in creation order. With
// a null owner, nothing here will free it.
TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  while (!components_.empty()) delete components_.back();  // each removes itself from the list
  if (owner_ != nullptr) {
    auto& list = owner_->components_;
    // A component may be freed before its owner, from anywhere in the list. Taking it out here
    // keeps the owner from deleting it a second time.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

std::string DescribeValue(const TPropValue& value) {
  switch (value.kind) {
    case TPropValue::Kind::Integer:
      return DecimalText(value.integer);
    case TPropValue::Kind::String:
      return JoinText({"'", value.text, "'"});
    case TPropValue::Kind::Ident:
      return value.text;
    case TPropValue::Kind::Boolean:
      return value.boolean ? "True" : "False";
    case TPropValue::Kind::Set: {
      std::string text = "[";
      for (const auto& name : value.names) text += (text.size() > 1 ? ", " : "") + name;
      return text + "]";
    }
    case TPropValue::Kind::List:
      return JoinText({"(", std::to_string(value.items.size()), " items)"});
    case TPropValue::Kind::Nil:
      break;
  }
  return "nil";
}

// The end of the chain: a derived class handles the names it knows and passes the others up, so a
// name that arrives here was recognised by none of them.
void TComponent::SetProperty(std::string_view name, const TPropValue& value) {
  throw EReadError(JoinText({"Error reading ", name_, ".", name, " = ", DescribeValue(value), ": unknown property"}));
}

void TComponent::SetEvent(std::string_view name, TNotifyEvent) { UnknownProperty(name); }

void TComponent::UnknownProperty(std::string_view name) const {
  throw EReadError(JoinText({"Error reading ", name_, ".", name, ": Unknown property: \"", name, "\""}));
}

void TComponent::BadValue(std::string_view name) const {
  throw EReadError(JoinText({"Error reading ", name_, ".", name, ": Invalid property value"}));
}

void TComponent::UnsupportedValue(std::string_view name, std::string_view value, std::string_view why) const {
  throw EReadError(JoinText({"Error reading ", name_, ".", name, ": ", value, " is not supported: ", why}));
}

// Static because BindAs, which calls it, has no component at hand; the message can therefore name
// only the field.
void TComponent::FieldClassMismatch(std::string_view name) {
  throw EReadError(JoinText({"Invalid form definition: \"", name, "\" does not match the class of its field"}));
}

// The value is stored in 64 bits but must fit in 32, so 3000000000 is refused here and the
// narrowing cast in IntegerIn loses nothing. BadValue throws, so the return is reached only with a
// good value.
std::int64_t TComponent::IntegerOf(const TComponent& self, std::string_view name, const TPropValue& value) {
  if (value.kind != TPropValue::Kind::Integer || value.integer < INT32_MIN || value.integer > INT32_MAX)
    self.BadValue(name);
  return value.integer;
}

int TComponent::IntegerIn(const TComponent& self, std::string_view name, const TPropValue& value, int lowest,
                          int highest) {
  const std::int64_t v = IntegerOf(self, name, value);
  // Both bounds are allowed: with 0 and 10, the value 10 passes and 11 throws.
  if (v < lowest || v > highest) self.BadValue(name);
  return static_cast<int>(v);
}

// Returns a reference into `value`, not a copy, so it must not outlive that value.
const std::string& TComponent::TextOf(const TComponent& self, std::string_view name, const TPropValue& value) {
  if (value.kind != TPropValue::Kind::String) self.BadValue(name);
  return value.text;
}

// String and Ident share the `text` member; only the kind tells them apart, so a quoted
// 'cbChecked' is refused where the bare identifier is accepted.
const std::string& TComponent::IdentOf(const TComponent& self, std::string_view name, const TPropValue& value) {
  if (value.kind != TPropValue::Kind::Ident) self.BadValue(name);
  return value.text;
}

bool TComponent::BooleanOf(const TComponent& self, std::string_view name, const TPropValue& value) {
  if (value.kind != TPropValue::Kind::Boolean) self.BadValue(name);
  return value.boolean;
}
