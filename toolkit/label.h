// The label: one line of text on the window's own background; it takes no focus.
#pragma once

#include "toolkit/control.h"

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner) : TControl(owner) { SetAutoSize(true); }
  std::string_view ClassName() const override { return "TLabel"; }
  TLabel* AsLabel() override { return this; }
  /// `control` as a label (or one made from it), or nullptr: for binding fields.
  static TLabel* Of(TControl& control) { return control.AsLabel(); }

 protected:
  int PlannedHeight() const override { return NativeControls().MeasureControl(TSizedKind::Label, Text()).Height; }
  std::unique_ptr<TNativeControl> CreateNative(TNativeControls& factory, TNativeControl* parent) override {
    TNativeState state;
    TNativeLabel* label = nullptr;
    return MakeNative(state, label, [&] { return factory.CreateLabel(state, RequireParent(parent)); });
  }
};
