// The edit field's selection, written once and run on every widget set through its driver:
// positions and lengths count characters, whatever the text holds, so that selecting all of it
// selects all of it, in the layer and in the native field alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/window/window_driver.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/text_utils.h"

namespace window {
namespace {

class EditSelection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Application->Initialized()) Application->Initialize();
  }
  void SetUp() override {
    driver_ = MakeWindowDriver();
    ASSERT_NE(driver_, nullptr);
    form_ = new TForm(nullptr);
    form_->SetBounds({100, 100, 300, 60});
    edit_ = new TEdit(form_);
    edit_->SetParent(form_);
    edit_->SetBounds({0, 0, 300, 25});
    form_->CreateNativeIfMissing();
  }
  void TearDown() override { delete form_; }
  // What the native field has selected.
  std::string NativeSelection() const { return driver_->SelectedText(*edit_); }

  std::unique_ptr<WindowDriver> driver_;
  TForm* form_ = nullptr;
  TEdit* edit_ = nullptr;
};

struct TextCase {
  const char* name;
  std::string text;
  int characters;
};

const TextCase kTexts[] = {
    {"ASCII", "Pa55word", 8},
    {"Cyrillic", "Квирлинд", 8},
    {"a character outside the BMP", "a\xF0\x9F\x94\x91z", 3},  // a, U+1F511 (a key), z
    {"empty", "", 0},
};

TEST_F(EditSelection, SelectAllCoversEveryCharacter) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.name);
    edit_->SetText(c.text);
    edit_->SelectAll();
    EXPECT_EQ(edit_->SelStart(), 0);
    EXPECT_EQ(edit_->SelLength(), c.characters);
    EXPECT_EQ(NativeSelection(), c.text);  // the native field agrees: all of it
    EXPECT_EQ(edit_->Text(), c.text);
  }
}

TEST_F(EditSelection, PositionsReadBackAsSetAroundAFourByteCharacter) {
  const std::string text = "a\xF0\x9F\x94\x91z";
  edit_->SetText(text);
  struct Row {
    int start, length;
  };
  for (const Row r : {Row{0, 1}, Row{1, 1}, Row{2, 1}, Row{1, 2}, Row{3, 0}}) {
    SCOPED_TRACE("start " + std::to_string(r.start) + ", length " + std::to_string(r.length));
    edit_->SetSelection(r.start, r.length);
    EXPECT_EQ(edit_->SelStart(), r.start);
    EXPECT_EQ(edit_->SelLength(), r.length);
    EXPECT_EQ(NativeSelection(), Utf8Copy(text, r.start, r.length));
  }
}

}  // namespace
}  // namespace window
