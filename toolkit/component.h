// Base classes of the component layer: objects, components with owners, and the property values
// a stored definition gives them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TControl;

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
  /// The class's name as the stored definition spells it ("TButton", "TForm1").
  virtual std::string_view ClassName() const { return "TObject"; }
};

/// An event handler bound to its object: a published method of a form, called with the object
/// that raised the event (Sender). Empty when no handler is set. Two pointers, copied freely.
class TNotifyEvent {
 public:
  TNotifyEvent() = default;
  /// The method `Method` of `object`.
  template <auto Method, class T>
  static TNotifyEvent Of(T* object) {
    return TNotifyEvent(object, [](void* target, TObject* sender) { (static_cast<T*>(target)->*Method)(sender); });
  }
  explicit operator bool() const { return call_ != nullptr; }
  void operator()(TObject* Sender) const { call_(object_, Sender); }

 private:
  TNotifyEvent(void* object, void (*call)(void*, TObject*)) : object_(object), call_(call) {}
  void* object_ = nullptr;
  void (*call_)(void*, TObject*) = nullptr;
};

/// One property value read from a stored definition.
struct TPropValue {
  enum class Kind { Integer, String, Ident, Boolean, Set, List, Nil };
  Kind kind = Kind::Nil;
  std::int64_t integer = 0;
  bool boolean = false;
  std::string text;                // String and Ident
  std::vector<std::string> names;  // Set
  std::vector<TPropValue> items;   // List
};

/// A stored value as a definition writes it: 12, 'text', alClient, True, [biMinimize], (2 items).
std::string DescribeValue(const TPropValue& value);

/// A component: named, and owned by another component that frees it.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  /// Frees every owned component, the one created last first, then leaves the owner's list.
  ~TComponent() override;
  std::string_view ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  /// Applies one stored property. Throws EReadError for a property this class does not have
  /// or a value of the wrong kind.
  virtual void SetProperty(std::string_view name, const TPropValue& value);
  /// Binds a stored event (OnClick, OnCreate, ...) to its handler. Throws EReadError for an
  /// event this class does not have.
  virtual void SetEvent(std::string_view name, TNotifyEvent handler);
  /// Called once the whole definition has been read.
  virtual void Loaded() {}
  /// This component as a control, or nullptr when it is none. The programs are built without
  /// run-time type information: each kind of object the layer must tell apart answers for itself.
  virtual TControl* AsControl() { return nullptr; }

  /// Points the published field named `name` at `component` (the stored definition binds each
  /// created control to the field that bears its name). False when there is no such field;
  /// EReadError when the field is of another class.
  virtual bool BindField(std::string_view name, TComponent* component) { return (void)name, (void)component, false; }
  /// The published handler of this class named `name`, bound to this object; empty if none.
  virtual TNotifyEvent MethodAddress(std::string_view name) { return (void)name, TNotifyEvent{}; }

 protected:
  [[noreturn]] void UnknownProperty(std::string_view name) const;
  [[noreturn]] void BadValue(std::string_view name) const;
  /// A value the reader knows but this program cannot honour: EReadError naming the object, the
  /// property, the value and `why`.
  [[noreturn]] void UnsupportedValue(std::string_view name, std::string_view value, std::string_view why) const;
  static std::int64_t IntegerOf(const TComponent& self, std::string_view name, const TPropValue& value);
  /// An integer value in [lowest, highest], else EReadError.
  static int IntegerIn(const TComponent& self, std::string_view name, const TPropValue& value, int lowest, int highest);
  static const std::string& TextOf(const TComponent& self, std::string_view name, const TPropValue& value);
  static const std::string& IdentOf(const TComponent& self, std::string_view name, const TPropValue& value);
  /// Binds `field` to `component` if the class fits; for BindField overrides. The field's class
  /// T says which of its objects it is (T::Of, nullptr for others).
  template <class T>
  static bool BindAs(T*& field, TComponent* component, std::string_view name) {
    TControl* control = component->AsControl();
    field = control != nullptr ? T::Of(*control) : nullptr;
    if (field == nullptr) FieldClassMismatch(name);
    return true;
  }
  [[noreturn]] static void FieldClassMismatch(std::string_view name);
  static bool BooleanOf(const TComponent& self, std::string_view name, const TPropValue& value);

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
  std::string name_;
};
