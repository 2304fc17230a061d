// Fuzz target: a definition loaded into a form with native widgets (Qt, offscreen), shown, its
// native controls freed and made again, and the form freed. Only EReadError and EOSError may
// come out of loading; nothing at all out of making, showing or freeing the window.
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/edit.h"
#include "toolkit/exceptions.h"
#include "toolkit/form.h"
#include "toolkit/component_loader.h"
#include "toolkit/label.h"
#include "toolkit/radio_group.h"
#include "toolkit/stock_controls.h"

namespace {

// A window of whatever class the stream names, with the fields and handlers of the program's
// main window, so that binding them (and failing to) is reached too.
class TFuzzForm : public TForm {
 public:
  explicit TFuzzForm(std::string class_name) : TForm(nullptr), class_name_(std::move(class_name)) {}
  std::string_view ClassName() const override { return class_name_; }

  bool BindField(std::string_view name, TComponent* component) override {
    if (name == "Button1") return BindAs(button_, component, name);
    if (name == "CheckBox1") return BindAs(check_box_, component, name);
    if (name == "Edit1") return BindAs(edit_, component, name);
    if (name == "Label1") return BindAs(label_, component, name);
    if (name == "RadioGroup1") return BindAs(radio_group_, component, name);
    return false;
  }
  TNotifyEvent MethodAddress(std::string_view name) override {
    if (name == "Button1Click" || name == "FormCreate") return TNotifyEvent::Of<&TFuzzForm::Count>(this);
    return {};
  }
  void Count(TObject*) { ++events_; }

 private:
  std::string class_name_;
  TButton* button_ = nullptr;
  TCheckBox* check_box_ = nullptr;
  TEdit* edit_ = nullptr;
  TLabel* label_ = nullptr;
  TRadioGroup* radio_group_ = nullptr;
  int events_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartOffscreenApplication();
  RegisterStockControls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<TStreamObject> read = fuzz::ReadTree(data, size);
  if (!read) return 0;
  const TStreamObject& tree = *read;
  auto* form = new TFuzzForm(tree.ClassName);
  bool loaded = false;
  try {
    LoadComponentTree(*form, tree);
    loaded = true;
  } catch (const EReadError&) {
  } catch (const EOSError&) {
  } catch (...) {
    fuzz::Unexpected("LoadComponentTree");
  }
  if (loaded) {
    try {
      form->CreateNativeIfMissing();
      // A definition may give the window up to 32767 x 32767; the offscreen platform paints a
      // shown window into an image of its whole size, 4 bytes a pixel, which beyond this area
      // would pass the fuzzer's memory limit. Such a window is made, freed and made again, not
      // shown.
      constexpr long long kLargestShownArea = 4096LL * 4096;
      if (1LL * form->Width() * form->Height() <= kLargestShownArea) {
        form->Show();
        // Lets Qt deliver what showing queued (focus, layout, paint) to the controls' filters.
        QCoreApplication::processEvents();
      }
      form->Hide();
      form->DestroyNative();
      form->CreateNativeIfMissing();
    } catch (...) {
      fuzz::Unexpected("making or showing the window");
    }
  }
  delete form;  // partly loaded or shown: every native control freed once
  QCoreApplication::processEvents();
  return 0;
}
