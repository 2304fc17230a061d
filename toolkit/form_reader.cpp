// Reading a stored form definition.
#include "toolkit/form_reader.h"

#include <cstdint>

#include "toolkit/class_registry.h"
#include "toolkit/control.h"
#include "toolkit/exceptions.h"
#include "toolkit/form_stream.h"
#include "toolkit/text_utils.h"

namespace {

using namespace formstream;

// Decodes the binary form definition with one forward cursor. The read helpers check the remaining
// length through Need before they touch the bytes, and whatever is malformed throws EReadError
// with the current offset. It holds only a view, so the bytes must outlive the reader.
class StreamReader {
 public:
  explicit StreamReader(std::string_view bytes) : bytes_(bytes) {}

  // Accepts the signature followed by exactly one root object; bytes left over are an error too.
  // Input shorter than the signature fails the comparison, since substr cuts its result to what is
  // there.
  TStreamObject ReadRoot() {
    if (bytes_.substr(0, kSignature.size()) != kSignature) Fail("missing \"TPF0\" signature");
    pos_ = kSignature.size();
    TStreamObject root = ReadObject(0);
    if (pos_ != bytes_.size()) Fail("data after the end of the root object");
    return root;
  }

 private:
  [[noreturn]] void Fail(std::string_view what) const {
    throw EReadError(JoinText({"Invalid form definition: ", what, " at offset ", std::to_string(pos_)}));
  }
  void Need(std::size_t n) const {
    // Subtracting cannot wrap, because pos_ never passes the end, whereas pos_ + n could wrap for
    // a huge length read from the data.
    if (bytes_.size() - pos_ < n) Fail("unexpected end of data");
  }
  std::uint8_t Byte() {
    Need(1);
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }
  // Reads n bytes, at most 8, lowest byte first: 34 12 gives 0x1234.
  std::uint64_t Unsigned(int n) {
    Need(static_cast<std::size_t>(n));
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{static_cast<std::uint8_t>(bytes_[pos_ + i])} << (8 * i);
    pos_ += static_cast<std::size_t>(n);
    return v;
  }
  std::string Bytes(std::size_t n) {
    // Checked before the copy, so a false length fails here instead of asking for that much
    // memory.
    Need(n);
    std::string s(bytes_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // One length byte, then that many bytes: 03 41 42 43 is "ABC". An empty string is a single zero
  // byte, which is how sets and property lists end.
  std::string ShortString() { return Bytes(Byte()); }

  // UTF-16 little-endian text of `units` code units, as UTF-8; unpaired surrogates become U+FFFD.
  std::string WideString(std::uint64_t units) {
    // Dividing the remaining bytes avoids the overflow that doubling units could bring.
    if (units > (bytes_.size() - pos_) / 2) Fail("text longer than the data");
    std::string s;
    for (std::uint64_t i = 0; i < units; ++i) {
      std::uint32_t u = static_cast<std::uint32_t>(Unsigned(2));
      if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
        const auto low = static_cast<std::uint32_t>(Unsigned(2));
        if (low >= 0xDC00 && low < 0xE000) {
          // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra step of i counts
          // the second unit of the pair.
          AppendUtf8(s, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          ++i;
          continue;
        }
        // The unit after the high surrogate does not complete a pair, so it is put back and the
        // next pass reads it by itself: D800 0041 becomes U+FFFD and then "A".
        pos_ -= 2;
        u = 0xFFFD;
      } else if (u >= 0xD800 && u < 0xE000) {
        // A low surrogate with no high one before it, or a high one that is the last unit.
        u = 0xFFFD;
      }
      AppendUtf8(s, u);
    }
    return s;
  }

  // Reads a type byte and the data that type calls for. Lists recurse, and depth carries on from
  // the enclosing object, so nested data meets the limit before it can exhaust the stack.
  TPropValue ReadValue(int depth) {
    if (depth > kMaxDepth) Fail("values nested too deeply");
    TPropValue v;
    const std::size_t at = pos_;
    const std::uint8_t type = Byte();
    switch (type) {
      case vaInt8:
        v.kind = TPropValue::Kind::Integer;
        // The cast to the signed type of the stored width keeps the sign: the byte FF becomes -1,
        // not 255. The wider cases do the same.
        v.integer = static_cast<std::int8_t>(Unsigned(1));
        break;
      case vaInt16:
        v.kind = TPropValue::Kind::Integer;
        v.integer = static_cast<std::int16_t>(Unsigned(2));
        break;
      case vaInt32:
        v.kind = TPropValue::Kind::Integer;
        v.integer = static_cast<std::int32_t>(Unsigned(4));
        break;
      case vaInt64:
        v.kind = TPropValue::Kind::Integer;
        v.integer = static_cast<std::int64_t>(Unsigned(8));
        break;
      case vaString:
        v.kind = TPropValue::Kind::String;
        v.text = ShortString();
        break;
      case vaLString:
      case vaUTF8String:
        v.kind = TPropValue::Kind::String;
        v.text = Bytes(static_cast<std::size_t>(Unsigned(4)));
        break;
      case vaWString:
      case vaUString:
        v.kind = TPropValue::Kind::String;
        // The length counts 16-bit units here, not bytes as in the case above.
        v.text = WideString(Unsigned(4));
        break;
      case vaIdent:
        v.kind = TPropValue::Kind::Ident;
        v.text = ShortString();
        break;
      case vaFalse:
      case vaTrue:
        v.kind = TPropValue::Kind::Boolean;
        v.boolean = type == vaTrue;
        break;
      case vaNil:
        v.kind = TPropValue::Kind::Nil;
        break;
      case vaSet:
        v.kind = TPropValue::Kind::Set;
        for (std::string name = ShortString(); !name.empty(); name = ShortString()) v.names.push_back(std::move(name));
        break;
      case vaList:
        v.kind = TPropValue::Kind::List;
        while (Peek() != vaNull) v.items.push_back(ReadValue(depth + 1));
        // Steps over the end mark, which Peek only looked at because an item's type byte must
        // still be there for ReadValue.
        ++pos_;
        break;
      default:
        // Moves back so that the reported offset is that of the type byte.
        pos_ = at;
        Fail(JoinText({"unsupported value type ", std::to_string(type)}));
    }
    return v;
  }

  std::uint8_t Peek() const {
    Need(1);
    return static_cast<std::uint8_t>(bytes_[pos_]);
  }

  // Reads an optional prefix, class name, name, properties up to an empty name, then children up
  // to the end mark. Properties and children keep their stored order, which is also the order they
  // are applied in.
  TStreamObject ReadObject(int depth) {
    if (depth > kMaxDepth) Fail("objects nested too deeply");
    // An optional prefix byte 0xF0 | flags; the flag "child position" carries an integer.
    if ((Peek() & 0xF0) == 0xF0) {
      // F2, for example, has flag 2 set, so an integer follows. It is checked and dropped; the
      // other flags change nothing.
      const std::uint8_t flags = Byte() & 0x0F;
      if (flags & 0x02) {
        const TPropValue position = ReadValue(depth + 1);
        if (position.kind != TPropValue::Kind::Integer) Fail("child position is not an integer");
      }
    }
    TStreamObject object;
    object.ClassName = ShortString();
    object.Name = ShortString();
    if (object.ClassName.empty()) Fail("object without a class name");
    for (std::string name = ShortString(); !name.empty(); name = ShortString()) {
      TPropValue value = ReadValue(depth + 1);
      object.Properties.emplace_back(std::move(name), std::move(value));
    }
    while (Peek() != vaNull) object.Children.push_back(ReadObject(depth + 1));
    ++pos_;
    return object;
  }

  std::string_view bytes_;
  // Never greater than bytes_.size(); Need relies on this.
  std::size_t pos_ = 0;
};

// "OnClick" passes; "On" alone and dotted names do not.
bool IsEventName(std::string_view name) {
  return name.size() > 2 && name[0] == 'O' && name[1] == 'n' && name.find('.') == std::string_view::npos;
}

using Take = TPropertyRule::Take;

// Every property a definition may set, and what loading does with it.
constexpr TPropertyRule kPropertyRules[] = {
    // Every control.
    {"Left", Take::Applied, ""},
    {"Top", Take::Applied, ""},
    {"Width", Take::Applied, ""},
    {"Height", Take::Applied, ""},
    {"Align", Take::Applied, ""},
    {"Caption", Take::Applied, ""},
    {"Text", Take::Applied, ""},
    {"AutoSize", Take::Applied, ""},
    {"Visible", Take::Applied, ""},
    {"Enabled", Take::DefaultOnly, "True"},
    {"ParentColor", Take::NoEffect, "every control takes its colours from the platform's theme"},
    {"TabOrder", Take::Applied, ""},
    {"TabStop", Take::Applied, ""},
    // The form (ClientWidth and ClientHeight also on the radio group, where they follow from its size).
    {"BorderIcons", Take::Applied, ""},
    {"BorderStyle", Take::Applied, ""},
    {"ClientWidth", Take::Applied, ""},
    {"ClientHeight", Take::Applied, ""},
    {"Position", Take::Applied, ""},
    {"LCLVersion", Take::Applied, ""},
    // The edit field (EchoMode emNormal or emPassword: emNone, a field that shows nothing, is refused).
    {"EchoMode", Take::Applied, ""},
    {"ReadOnly", Take::DefaultOnly, "False"},
    {"MaxLength", Take::DefaultOnly, "0"},
    // The check box.
    {"Checked", Take::Applied, ""},
    {"State", Take::Applied, ""},
    // The radio group: its items always fill it evenly, in one column.
    {"Items.Strings", Take::Applied, ""},
    {"ItemIndex", Take::Applied, ""},
    {"ChildSizing.LeftRightSpacing", Take::Applied, ""},
    {"ChildSizing.TopBottomSpacing", Take::Applied, ""},
    {"Columns", Take::DefaultOnly, "1"},
    {"AutoFill", Take::DefaultOnly, "True"},
    {"ChildSizing.EnlargeHorizontal", Take::DefaultOnly, "crsHomogenousChildResize"},
    {"ChildSizing.EnlargeVertical", Take::DefaultOnly, "crsHomogenousChildResize"},
    {"ChildSizing.ShrinkHorizontal", Take::DefaultOnly, "crsScaleChilds"},
    {"ChildSizing.ShrinkVertical", Take::DefaultOnly, "crsScaleChilds"},
    {"ChildSizing.Layout", Take::DefaultOnly, "cclLeftToRightThenTopToBottom"},
    {"ChildSizing.ControlsPerLine", Take::DefaultOnly, "1"},
};

[[noreturn]] void Refuse(const TStreamObject& object, std::string_view name, const TPropValue& value,
                         std::string_view why) {
  throw EReadError(JoinText({"Error reading ", object.Name, ".", name, " = ", DescribeValue(value), ": ", why}));
}

// A name must have a row in kPropertyRules before it can reach the target, so a newly supported
// property needs a row as well as its SetProperty branch.
void ApplyProperty(TComponent& target, const TStreamObject& object, std::string_view name, const TPropValue& value) {
  for (const TPropertyRule& rule : kPropertyRules) {
    if (name != rule.Name) continue;
    switch (rule.How) {
      case Take::Applied:
        return target.SetProperty(name, value);
      case Take::NoEffect:
        return;
      case Take::DefaultOnly:
        // The comparison is on text, so Note must be spelled exactly as DescribeValue writes the
        // value. The target is never told of a property accepted this way.
        if (DescribeValue(value) != rule.Note)
          Refuse(object, name, value, JoinText({"this window supports only ", rule.Note}));
        return;
    }
  }
  Refuse(object, name, value, "unknown property");
}

// Handlers are looked up on the root, whichever control the event belongs to. An event name with a
// value other than an identifier falls through to ApplyProperty, which refuses it because the
// table has no such row.
void ApplyProperties(TWindowedControl& root, TComponent& target, const TStreamObject& object) {
  for (const auto& [name, value] : object.Properties) {
    if (IsEventName(name) && value.kind == TPropValue::Kind::Ident) {
      TNotifyEvent handler = root.MethodAddress(value.text);
      if (!handler)
        throw EReadError(JoinText({"Error reading ", object.Name, ".", name, ": method \"", value.text,
                                   "\" not found in ", root.ClassName()}));
      target.SetEvent(name, std::move(handler));
    } else {
      ApplyProperty(target, object, name, value);
    }
  }
}

// The root is passed as owner at every depth, while the parent is the enclosing container: an edit
// field inside a group is owned by the form and placed in the group. Each child has its name,
// parent and field before its properties are applied, and its own children come last.
void LoadChildren(TWindowedControl& root, TWindowedControl& parent, const TStreamObject& object) {
  for (const auto& child_def : object.Children) {
    const TComponentFactory* factory = FindClass(child_def.ClassName);
    if (factory == nullptr) throw EReadError(JoinText({"Class \"", child_def.ClassName, "\" not found"}));
    TComponent* child = (*factory)(&root);
    TControl* control = child->AsControl();
    if (control == nullptr) {
      delete child;
      throw EReadError(JoinText({"Class \"", child_def.ClassName, "\" is not a control"}));
    }
    child->SetName(child_def.Name);
    control->SetParent(&parent);
    root.BindField(child_def.Name, child);
    ApplyProperties(root, *child, child_def);
    if (!child_def.Children.empty()) {
      // Asked only when children are stored, so a control that cannot hold others loads normally
      // without them.
      TWindowedControl* container = control->AsWindowedControl();
      if (container == nullptr) throw EReadError(JoinText({"\"", child_def.Name, "\" cannot hold other controls"}));
      LoadChildren(root, *container, child_def);
    }
  }
}

// Owned components come before their owner, so the root's Loaded runs last.
void NotifyLoaded(TComponent& component) {
  for (int i = 0; i < component.ComponentCount(); ++i) NotifyLoaded(*component.Components(i));
  component.Loaded();
}

}  // namespace

// Parses everything before anything is applied, so malformed bytes throw while the form is still
// untouched.
TStreamObject ReadFormStream(std::string_view bytes) { return StreamReader(bytes).ReadRoot(); }

// Applies an already parsed tree to an existing root, whose own properties are set before its
// children are made. Loaded is called only once the whole tree is in place; a failure before that
// means no component gets the call.
void LoadComponentTree(TWindowedControl& root, const TStreamObject& tree) {
  if (!SameText(tree.ClassName, root.ClassName()))
    throw EReadError(JoinText(
        {"Invalid form definition: stored class \"", tree.ClassName, "\" does not match \"", root.ClassName(), "\""}));
  root.SetName(tree.Name);
  ApplyProperties(root, root, tree);
  LoadChildren(root, root, tree);
  NotifyLoaded(root);
}
