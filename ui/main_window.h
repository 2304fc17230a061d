// The main window: the length choice, the copy box, the generate button, the password field
// and the maker's address, all read from the window's stored definition.
#pragma once

#include <string_view>

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/radio_group.h"

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* owner) : TForm(owner) {}
  std::string_view ClassName() const override { return "TForm1"; }

  // Published fields, bound by name when the definition is read.
  TButton* Button1 = nullptr;
  TCheckBox* CheckBox1 = nullptr;
  TEdit* Edit1 = nullptr;
  TLabel* Label1 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;

  // Published handlers, bound by name when the definition is read.
  /// Generates a password of the chosen length range into Edit1 and, when CheckBox1 is ticked,
  /// selects it and copies it to the clipboard.
  void Button1Click(TObject* Sender);
  /// Calls Randomize, which does nothing: the system's random source needs no preparation. Kept
  /// as the one place to add some, bound to the window's OnCreate by its definition.
  void FormCreate(TObject* Sender);

  bool BindField(std::string_view name, TComponent* component) override;
  /// Makes the password field one that holds a secret, and names it for screen readers: it has
  /// no caption of its own, and the text beside it is the maker's address.
  void Loaded() override;
  TNotifyEvent MethodAddress(std::string_view name) override;
};

/// The one main window, set by Application.CreateForm.
extern TForm1* Form1;
