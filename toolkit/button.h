// The push button: runs its OnClick when clicked, or when Enter is released on it.
#pragma once

#include "toolkit/control.h"

class TButton : public TWindowedControl {
 public:
  explicit TButton(TComponent* owner) : TWindowedControl(owner) {}
  std::string_view ClassName() const override { return "TButton"; }
  keyboard::Role KeyRole() const override { return keyboard::Role::Button; }
  /// Runs the button's OnClick, as a mouse click would.
  void Click() override { TWindowedControl::Click(); }
  void KeyboardClick() override { Click(); }

 protected:
  std::unique_ptr<TNativeFocusable> CreateFocusable(TWidgetSet& widget_set, TNativeControl* parent) override {
    return widget_set.CreateButton(*this, RequireParent(parent));
  }
};
