// The control classes every stored definition may name.
#include "toolkit/stock_controls.h"

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/class_registry.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/radio_group.h"

void RegisterStockControls() {
  static const bool registered = [] {
    RegisterClass("TButton", [](TComponent* owner) { return new TButton(owner); });
    RegisterClass("TCheckBox", [](TComponent* owner) { return new TCheckBox(owner); });
    RegisterClass("TEdit", [](TComponent* owner) { return new TEdit(owner); });
    RegisterClass("TLabel", [](TComponent* owner) { return new TLabel(owner); });
    RegisterClass("TRadioGroup", [](TComponent* owner) { return new TRadioGroup(owner); });
    return true;
  }();
  (void)registered;
}
