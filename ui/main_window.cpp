// The main window: its stored definition, its registration and its two handlers.
#include "ui/main_window.h"

#include <string>

#include "gen/password.h"
#include "gen/random.h"
#include "toolkit/form_stream.h"
#include "toolkit/resource_list.h"
#include "toolkit/stock_controls.h"
#include "toolkit/text_utils.h"
#include "ui/copy_step.h"

// Names are compared with string_view literals, whose lengths are known while compiling (a plain
// literal's is counted by a call at run time, with -Os).
using namespace std::string_view_literals;

TForm1* Form1 = nullptr;

namespace {

// The readable definition (ui/main_window.form, with the maker's address filled in at configure
// time), encoded into the binary stream while compiling.
constexpr std::string_view kDefinitionText =
#include "generated/main_window_form.inc"
    ;
constexpr std::size_t kDefinitionSize = formstream::EncodeText(kDefinitionText).size();
constexpr auto kDefinition = formstream::EncodedArray<kDefinitionSize>(kDefinitionText);

// Registers the definition, and the control classes it names, while the program starts, before
// the main program runs.
const bool kRegistered = [] {
  RegisterStockControls();
  ResourceList().Add("TForm1", "FORMDATA", {std::string_view(kDefinition.data(), kDefinition.size())});
  return true;
}();

}  // namespace

bool TForm1::BindField(std::string_view name, TComponent* component) {
  if (name == "Button1"sv) return BindAs(Button1, component, name);
  if (name == "CheckBox1"sv) return BindAs(CheckBox1, component, name);
  if (name == "Edit1"sv) return BindAs(Edit1, component, name);
  if (name == "Label1"sv) return BindAs(Label1, component, name);
  if (name == "RadioGroup1"sv) return BindAs(RadioGroup1, component, name);
  return false;
}

TNotifyEvent TForm1::MethodAddress(std::string_view name) {
  if (name == "Button1Click"sv) return TNotifyEvent::Of<&TForm1::Button1Click>(this);
  if (name == "FormCreate"sv) return TNotifyEvent::Of<&TForm1::FormCreate>(this);
  return {};
}

void TForm1::Loaded() {
  TForm::Loaded();
  if (Edit1 == nullptr) return;
  // The field holds the passwords: whatever leaves it is marked as a secret, and no input method
  // reaches it.
  Edit1->SetSecret(true);
  Edit1->SetAccessibleName("Пароль");
}

void TForm1::FormCreate(TObject* Sender) {
  (void)Sender;
  Randomize();
}

void TForm1::Button1Click(TObject* Sender) {
  (void)Sender;
  std::string S;
  TWipeOnExit wipe(S);
  const int NUM = PasswordLength(SystemRandomWords(), RadioGroup1->ItemIndex());
  AppendPasswordCharacters(SystemRandomWords(), S, NUM);
  Edit1->SetText(S);
  CopyIfChecked(*CheckBox1, *Edit1);
}
