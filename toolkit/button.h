// The push button: runs its OnClick when clicked, or when Enter is released on it.
#pragma once

#include "toolkit/control.h"

class TButton : public TWindowedControl {
 public:
  explicit TButton(TComponent* owner) : TWindowedControl(owner) {}
  std::string_view ClassName() const override { return "TButton"; }
  TButton* AsButton() override { return this; }
  /// `control` as a button (or one made from it), or nullptr: for binding fields.
  static TButton* Of(TControl& control) { return control.AsButton(); }
  keyboard::Role KeyRole() const override { return keyboard::Role::Button; }
  /// Runs the button's OnClick, as a mouse click would.
  void Click() override { TWindowedControl::Click(); }
  void KeyboardClick() override { Click(); }

 protected:
  std::unique_ptr<TNativeControl> CreateNative(TNativeControls& factory, TNativeControl* parent) override {
    TNativeState state;
    return MakeNative(state, button_, [&] { return factory.CreateButton(state, RequireParent(parent), *this); });
  }
  void FocusNative(TFocusReason reason) override { button_->SetFocus(reason); }

 private:
  TNativeButton* button_ = nullptr;  // valid while HasNative()
};
