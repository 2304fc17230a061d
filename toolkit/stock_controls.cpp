// The control classes every stored definition may name.
#include "toolkit/stock_controls.h"

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/class_registry.h"
#include "toolkit/edit.h"
#include "toolkit/label.h"
#include "toolkit/radio_group.h"

namespace {
// Lets the stock controls be created by class name, by registering each name with a function that
// makes the control for a given owner.
template <class T>
TComponent* Make(TComponent* owner) {
  return new T(owner);
}
}  // namespace

void RegisterStockControls() {
  // The lambda runs as the static is initialised, which C++ does once even if several threads
  // arrive together.
  static const bool registered = [] {
    RegisterClass("TButton", Make<TButton>);
    RegisterClass("TCheckBox", Make<TCheckBox>);
    RegisterClass("TEdit", Make<TEdit>);
    RegisterClass("TLabel", Make<TLabel>);
    RegisterClass("TRadioGroup", Make<TRadioGroup>);
    return true;
  }();
  (void)registered;
}
