// Loading a stored definition's tree into components.
#include "toolkit/component_loader.h"

#include "toolkit/class_registry.h"
#include "toolkit/control.h"
#include "toolkit/exceptions.h"
#include "toolkit/text_utils.h"

namespace {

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

void ApplyProperty(TComponent& target, const TStreamObject& object, std::string_view name, const TPropValue& value) {
  for (const TPropertyRule& rule : kPropertyRules) {
    if (name != rule.Name) continue;
    switch (rule.How) {
      case Take::Applied:
        return target.SetProperty(name, value);
      case Take::NoEffect:
        return;
      case Take::DefaultOnly:
        if (DescribeValue(value) != rule.Note)
          Refuse(object, name, value, JoinText({"this window supports only ", rule.Note}));
        return;
    }
  }
  Refuse(object, name, value, "unknown property");
}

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
      TWindowedControl* container = control->AsWindowedControl();
      if (container == nullptr) throw EReadError(JoinText({"\"", child_def.Name, "\" cannot hold other controls"}));
      LoadChildren(root, *container, child_def);
    }
  }
}

void NotifyLoaded(TComponent& component) {
  for (int i = 0; i < component.ComponentCount(); ++i) NotifyLoaded(*component.Components(i));
  component.Loaded();
}

}  // namespace

void LoadComponentTree(TWindowedControl& root, const TStreamObject& tree) {
  if (!SameText(tree.ClassName, root.ClassName()))
    throw EReadError(JoinText(
        {"Invalid form definition: stored class \"", tree.ClassName, "\" does not match \"", root.ClassName(), "\""}));
  root.SetName(tree.Name);
  ApplyProperties(root, root, tree);
  LoadChildren(root, root, tree);
  NotifyLoaded(root);
}
