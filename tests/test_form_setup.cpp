// What the application tells a form it makes, and how the form hands it on: the failures of
// every control's handlers go to the error sink the form was handed, on the build's real widget
// set; the first form made is the main one and closing it ends the application.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/button.h"
#include "toolkit/exceptions.h"
#include "toolkit/form.h"
#include "toolkit/component_loader.h"
#include "toolkit/form_stream_reader.h"
#include "toolkit/form_stream.h"
#include "toolkit/resource_list.h"
#include "toolkit/stock_controls.h"

namespace {

using namespace std::string_literals;

// The host a form reports to: what it was told, in order.
class RecordingHost : public TFormHost {
 public:
  void HandleException(TObject* Sender) override {
    try {
      throw;
    } catch (const Exception& e) {
      reports.push_back({Sender, e.Message()});
    }
  }
  void MainFormClosed() override { ++closed; }

  struct Report {
    TObject* sender;
    std::string message;
  };
  std::vector<Report> reports;
  int closed = 0;
};

// A form with a button in a button, read from a definition, as the program's forms are built.
class HostedForm : public TForm {
 public:
  HostedForm() : TForm(nullptr) {}
  std::string_view ClassName() const override { return "THostedForm"; }
  TNotifyEvent MethodAddress(std::string_view name) override {
    if (name == "Fail") return TNotifyEvent::Of<&HostedForm::Fail>(this);
    return {};
  }
  void Fail(TObject* Sender) { throw Exception(std::string(static_cast<TComponent*>(Sender)->Name()) + " failed"); }
};

class FormSetupTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (!Application->Initialized()) Application->Initialize();
    RegisterStockControls();
  }
  void SetUp() override { form.SetBounds({40, 40, 200, 120}); }
  // Reads the definition: Outer, a button holding the button Inner, both clicking into Fail.
  void Load() {
    LoadComponentTree(
        form, ReadFormStream(formstream::EncodeText("object Form: THostedForm\n"
                                                    " object Outer: TButton\n  OnClick = Fail\n"
                                                    "  object Inner: TButton\n   OnClick = Fail\n  end\n end\nend")));
  }
  TButton& Named(const std::string& name) {
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (form.Components(i)->Name() == name) return *form.Components(i)->AsControl()->AsButton();
    throw std::runtime_error("no control " + name);
  }

  RecordingHost host;
  HostedForm form;
};

TEST_F(FormSetupTest, AFailingClickGoesToTheSinkTheFormWasHandedWhereverTheControlCameFrom) {
  struct Row {
    const char* name;
    std::function<TButton&(FormSetupTest&)> make;  // the control that fails, after the setup
  };
  const Row rows[] = {
      {"a control of the definition", [](FormSetupTest& t) -> TButton& { return t.Named("Outer"); }},
      {"a control inside a control", [](FormSetupTest& t) -> TButton& { return t.Named("Inner"); }},
      {"a control inserted later",
       [](FormSetupTest& t) -> TButton& {
         auto* late = new TButton(&t.form);
         late->SetName("Late");
         late->SetEvent("OnClick", TNotifyEvent::Of<&HostedForm::Fail>(&t.form));
         late->SetParent(&t.form);
         return *late;
       }},
      {"a control inserted into one inserted later",
       [](FormSetupTest& t) -> TButton& {
         auto* holder = new TButton(&t.form);
         auto* held = new TButton(&t.form);
         held->SetName("Held");
         held->SetEvent("OnClick", TNotifyEvent::Of<&HostedForm::Fail>(&t.form));
         held->SetParent(holder);
         holder->SetParent(&t.form);
         return *held;
       }},
  };
  form.Setup({&host, false, nullptr});
  Load();
  form.CreateNativeIfMissing();  // made hidden: showing a window costs Wine seconds
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host.reports.clear();
    TButton& button = row.make(*this);
    button.CreateNativeIfMissing();
    button.NativeClicked();  // as the widget set reports a click
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].sender, &button);
    EXPECT_EQ(host.reports[0].message, button.Name() + " failed");
  }
}

TEST_F(FormSetupTest, AFormNoApplicationMadeReportsNothingAndItsEventsThrowNothing) {
  Load();
  form.CreateNativeIfMissing();
  EXPECT_EQ(Named("Inner").ErrorSink(), nullptr);
  Named("Inner").NativeClicked();  // the failure ends the handling: nobody to tell
  form.NativeCloseRequested();     // not the main form: it hides
}

TEST_F(FormSetupTest, ClosingTheMainFormTellsItsHostAndAnyOtherFormHides) {
  struct Row {
    const char* name;
    bool main;
    int closed;    // MainFormClosed calls
    bool visible;  // the window after the close request
  };
  const Row rows[] = {{"the main form", true, 1, true}, {"another form", false, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HostedForm window;
    RecordingHost told;
    window.Setup({&told, row.main, nullptr});
    window.Show();
    window.NativeCloseRequested();  // as the title bar's close button reports it
    EXPECT_EQ(told.closed, row.closed);
    EXPECT_EQ(window.ShownWindow() != nullptr, row.visible);
  }
}

// A form whose OnCreate makes another form with CreateForm.
class TOuterForm : public TForm {
 public:
  using TForm::TForm;
  std::string_view ClassName() const override { return "TOuterForm"; }
  TForm* inner = nullptr;

 protected:
  void DoCreate() override { Application->CreateForm(inner); }
};

TEST_F(FormSetupTest, TheFirstFormMadeIsTheMainOneNotOneItMakesWhileItIsMadeAndAFreedOneIsForgotten) {
  if (ResourceList().Find("TOuterForm") == nullptr)
    ResourceList().Add("TOuterForm", "FORMDATA", {formstream::EncodeText("object Outer: TOuterForm\nend")});
  ASSERT_EQ(Application->MainForm(), nullptr);
  TOuterForm* outer = nullptr;
  Application->CreateForm(outer);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(outer->inner, nullptr);
  EXPECT_TRUE(outer->IsMainForm());
  EXPECT_FALSE(outer->inner->IsMainForm());
  EXPECT_EQ(Application->MainForm(), outer);
  EXPECT_TRUE(outer->HasNative());  // the main form's window is made with it
  EXPECT_FALSE(outer->inner->HasNative());
  delete outer->inner;
  delete outer;
  EXPECT_EQ(Application->MainForm(), nullptr);
  TForm* next = nullptr;
  Application->CreateForm(next);  // the next form made becomes the main one
  EXPECT_TRUE(next->IsMainForm());
  delete next;
}

}  // namespace
