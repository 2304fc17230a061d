// The edit field's selection on the build's real widget set: positions and lengths count
// characters, whatever the text holds, so that selecting all of it selects all of it.
#include <gtest/gtest.h>

#include <string>

#include "tests/native_field.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/text_utils.h"

namespace {

class EditSelection : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Application->Initialized()) Application->Initialize();
  }
  void SetUp() override {
    form_ = new TForm(nullptr);
    form_->SetBounds({100, 100, 300, 60});
    edit_ = new TEdit(form_);
    edit_->SetParent(form_);
    edit_->SetBounds({0, 0, 300, 25});
    form_->CreateNativeIfMissing();
  }
  void TearDown() override { delete form_; }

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
    EXPECT_EQ(NativeSelectedText(*edit_), c.text);  // the native field agrees: all of it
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
    EXPECT_EQ(NativeSelectedText(*edit_), Utf8Copy(text, r.start, r.length));
  }
}

}  // namespace
