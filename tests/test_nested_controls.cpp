// Controls inside other controls, on the build's real widget set: a definition may nest them,
// and freeing the window frees every native control exactly once, children before parents.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/component_loader.h"
#include "toolkit/form_stream_reader.h"
#include "toolkit/stock_controls.h"

namespace {

using namespace std::string_literals;

// A window whose stored class is TForm1 and that binds no fields.
class NestingForm : public TForm {
 public:
  NestingForm() : TForm(nullptr) {}
  std::string_view ClassName() const override { return "TForm1"; }
};

class NestedControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Application->Initialized()) Application->Initialize();
    RegisterStockControls();
  }
};

TEST_F(NestedControls, AButtonHoldingAFieldIsBuiltShownAndFreed) {
  // Once found freeing the field's native control twice (41 bytes: the form holding a button
  // holding an edit field).
  const std::string definition =
      "TPF0\x06TForm1\x05"
      "Form1\x00\x07TButton\x01"
      "B\x00\x05TEdit\x01"
      "E\x00\x00\x00\x00"s;
  ASSERT_EQ(definition.size(), 41u);
  auto* form = new NestingForm;
  LoadComponentTree(*form, ReadFormStream(definition));
  ASSERT_EQ(form->ControlCount(), 1);
  TButton* button = form->Controls(0)->AsButton();
  ASSERT_NE(button, nullptr);
  ASSERT_EQ(button->ControlCount(), 1);
  TEdit* edit = button->Controls(0)->AsEdit();
  ASSERT_NE(edit, nullptr);
  form->SetBounds({50, 50, 200, 100});
  form->Show();
  ASSERT_TRUE(edit->HasNative());
  edit->SetText("inside");
  form->Hide();
  // Freeing a parent's native control first frees the children's, and they keep their text.
  button->DestroyNative();
  EXPECT_FALSE(edit->HasNative());
  EXPECT_EQ(edit->Text(), "inside");
  button->CreateNativeIfMissing();
  ASSERT_TRUE(edit->HasNative());
  EXPECT_EQ(edit->Text(), "inside");
  delete form;  // under AddressSanitizer: no use after free, no double free
}

}  // namespace
