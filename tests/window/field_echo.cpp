// The field's echo mode, from a stored definition down to the native field, written once and run
// on every widget set through its driver: what the field shows of its text and whether the copy
// step hands the text on, or the definition refused for a mode no field of ours honours.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/window/window_driver.h"
#include "toolkit/application.h"
#include "toolkit/edit.h"
#include "toolkit/exceptions.h"
#include "toolkit/form.h"
#include "toolkit/component_loader.h"
#include "toolkit/form_stream_reader.h"
#include "toolkit/stock_controls.h"

namespace window {
namespace {

// Cyrillic letters take two bytes each: a count in bytes would give 13, not 7.
const std::string kText = "пароль9";
constexpr std::size_t kCharacters = 7;
const std::string kEarlier = "put there by another program";

// A window of a class of its own, holding the one field its definition gives it.
class EchoForm : public TForm {
 public:
  EchoForm() : TForm(nullptr) {}
  std::string_view ClassName() const override { return "TEchoForm"; }
  bool BindField(std::string_view name, TComponent* component) override {
    return name == "Edit1" && BindAs(Edit1, component, name);
  }
  TEdit* Edit1 = nullptr;
};

TPropValue Integer(int number) {
  TPropValue value;
  value.kind = TPropValue::Kind::Integer;
  value.integer = number;
  return value;
}

TPropValue Identifier(const std::string& name) {
  TPropValue value;
  value.kind = TPropValue::Kind::Ident;
  value.text = name;
  return value;
}

// object EchoForm: TEchoForm (a small window) holding object Edit1: TEdit with EchoMode = `mode`.
TStreamObject Definition(const std::string& mode) {
  TStreamObject field{"TEdit", "Edit1", {{"Left", Integer(8)}, {"Top", Integer(8)}, {"Width", Integer(200)}}, {}};
  field.Properties.emplace_back("EchoMode", Identifier(mode));
  return {"TEchoForm",
          "EchoForm",
          {{"Left", Integer(100)}, {"Top", Integer(100)}, {"Width", Integer(216)}, {"Height", Integer(48)}},
          {field}};
}

// The characters of UTF-8 text, each as its own bytes.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80 || characters.empty()) characters.emplace_back();
    characters.back() += byte;
  }
  return characters;
}

class FieldEcho : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Application->Initialized()) Application->Initialize();
    RegisterStockControls();
  }
  void SetUp() override {
    driver_ = MakeWindowDriver();
    ASSERT_NE(driver_, nullptr);
  }
  WindowDriver& w() { return *driver_; }

 private:
  std::unique_ptr<WindowDriver> driver_;
};

TEST_F(FieldEcho, TheModeDecidesWhatTheFieldShowsAndWhetherItCopies) {
  enum class Echo { Clear, Masked, Refused };
  struct Row {
    const char* mode;
    Echo echo;
  };
  const Row rows[] = {{"emNormal", Echo::Clear}, {"emPassword", Echo::Masked}, {"emNone", Echo::Refused}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    auto form = std::make_unique<EchoForm>();
    std::optional<std::string> refusal;
    try {
      LoadComponentTree(*form, Definition(row.mode));
    } catch (const EReadError& error) {
      refusal = error.Message();
    }
    if (row.echo == Echo::Refused) {
      if (!refusal) {
        ADD_FAILURE() << "the definition loaded without an error";
        continue;
      }
      for (const char* part : {"Edit1", "EchoMode", row.mode})
        EXPECT_NE(refusal->find(part), std::string::npos) << "\"" << *refusal << "\" does not name " << part;
      continue;
    }
    if (refusal) {
      ADD_FAILURE() << "the definition was refused: " << *refusal;
      continue;
    }
    ASSERT_NE(form->Edit1, nullptr);
    form->Show();
    form->Edit1->SetText(kText);

    const std::string shown = w().ShownText(*form->Edit1);
    if (row.echo == Echo::Clear) {
      EXPECT_EQ(shown, kText);
    } else {
      const std::vector<std::string> characters = Characters(shown);
      const std::set<std::string> masks(characters.begin(), characters.end());
      std::string of_the_text;
      for (const std::string& mask : masks)
        if (kText.find(mask) != std::string::npos) of_the_text += mask;
      EXPECT_EQ(characters.size(), kCharacters) << "shows \"" << shown << "\"";
      EXPECT_EQ(masks.size(), 1u) << "shows \"" << shown << "\": not one and the same mask character";
      EXPECT_EQ(of_the_text, "") << "shows \"" << shown << "\": characters of the text";
    }

    w().PutOnClipboard(kEarlier);
    form->Edit1->SelectAll();
    form->Edit1->CopyToClipboard();
    EXPECT_EQ(w().PastedElsewhere(), row.echo == Echo::Clear ? kText : kEarlier);
  }
}

}  // namespace
}  // namespace window
