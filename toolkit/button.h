// The push button: runs its OnClick when clicked, or when Enter is released on it.
#pragma once

#include "toolkit/control.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner) : TWinControl(owner) {}
  std::string_view ClassName() const override { return "TButton"; }
  keyboard::Role KeyRole() const override { return keyboard::Role::Button; }
  /// Runs the button's OnClick, as a mouse click would.
  void Click() override { TWinControl::Click(); }
  void KeyboardClick() override { Click(); }

 protected:
  std::unique_ptr<TWSControl> CreateNative(TWidgetSet& widget_set, TWSControl* parent) override {
    return widget_set.CreateButton(*this, RequireParent(parent));
  }
};
