// The check box.
#include "toolkit/check_box.h"

// Names are compared with string_view literals, whose lengths are known while compiling (a plain
// literal's is counted by a call at run time, with -Os).
using namespace std::string_view_literals;

TCheckBox::TCheckBox(TComponent* owner) : TWindowedControl(owner) { SetAutoSize(true); }

bool TCheckBox::Checked() const { return HasNative() ? box_->GetChecked() : checked_; }

void TCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  if (HasNative()) box_->SetChecked(checked);
}

std::unique_ptr<TNativeControl> TCheckBox::CreateNative(TNativeControls& factory, TNativeControl* parent) {
  TCheckBoxState state;
  state.Checked = checked_;
  return MakeNative(state, box_, [&] { return factory.CreateCheckBox(state, RequireParent(parent), *this); });
}

void TCheckBox::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "Checked"sv) {
    SetChecked(BooleanOf(*this, name, value));
  } else if (name == "State"sv) {
    const auto& ident = IdentOf(*this, name, value);
    if (ident == "cbChecked"sv) SetChecked(true);
    else if (ident == "cbUnchecked"sv) SetChecked(false);
    else BadValue(name);
  } else {
    TWindowedControl::SetProperty(name, value);
  }
}
