// The check box.
#include "toolkit/check_box.h"

TCheckBox::TCheckBox(TComponent* owner) : TWindowedControl(owner) { SetAutoSize(true); }

bool TCheckBox::Checked() const { return HasNative() ? box_->GetChecked() : checked_; }

void TCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  if (HasNative()) box_->SetChecked(checked);
}

std::unique_ptr<TNativeControl> TCheckBox::CreateNative(TWidgetSet& widget_set, TNativeControl* parent) {
  TCheckBoxState state;
  state.Checked = checked_;
  return MakeNative(state, box_, [&] { return widget_set.CreateCheckBox(state, RequireParent(parent), *this); });
}

void TCheckBox::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "Checked") {
    SetChecked(BooleanOf(*this, name, value));
  } else if (name == "State") {
    const auto& ident = IdentOf(*this, name, value);
    if (ident == "cbChecked") SetChecked(true);
    else if (ident == "cbUnchecked") SetChecked(false);
    else BadValue(name);
  } else {
    TWindowedControl::SetProperty(name, value);
  }
}
