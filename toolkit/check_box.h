// The check box: a caption with a mark the user ticks and unticks.
#pragma once

#include "toolkit/control.h"

class TCheckBox : public TWindowedControl {
 public:
  explicit TCheckBox(TComponent* owner);
  std::string_view ClassName() const override { return "TCheckBox"; }
  TCheckBox* AsCheckBox() override { return this; }
  /// `control` as a check box (or one made from it), or nullptr: for binding fields.
  static TCheckBox* Of(TControl& control) { return control.AsCheckBox(); }
  keyboard::Role KeyRole() const override { return keyboard::Role::CheckBox; }

  /// True while the box is ticked, read from the native control.
  bool Checked() const;
  void SetChecked(bool checked);

  void SetProperty(std::string_view name, const TPropValue& value) override;

 protected:
  std::unique_ptr<TNativeControl> CreateNative(TNativeControls& factory, TNativeControl* parent) override;
  int PlannedHeight() const override { return NativeControls().MeasureControl(TSizedKind::CheckBox, Text()).Height; }
  void FocusNative(TFocusReason reason) override { box_->SetFocus(reason); }

 private:
  bool checked_ = false;
  TNativeCheckBox* box_ = nullptr;  // valid while HasNative()
};
