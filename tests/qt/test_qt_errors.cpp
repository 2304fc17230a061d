// Failures reaching the error box on the real Qt widget set, what only this widget set's tests
// look at: Cancel and a second failure ending the process (death tests of this process), an
// abort that stays silent, a failure while the window is built. The random source fails as a
// broken system's does: this program is linked with tests/tools/getrandom_fault.cpp, whose
// getrandom(2) comes before the C library's. What the box shows for a broken source and how the
// window goes on is tested for both widget sets in tests/window/random_source_errors.cpp, which
// this program runs too.
#include <QApplication>
#include <QTest>

#include <cstdlib>

#include "tests/qt/qt_fixture.h"
#include "toolkit/form_stream.h"
#include "toolkit/resource_list.h"
#include "toolkit/exceptions.h"
#include "toolkit/text_utils.h"

namespace {

// The system's getrandom(2) from now on: failing in `mode` (tests/tools/getrandom_fault.cpp), or
// sound for nullptr.
void SystemSource(const char* mode) {
  // The final 1 lets a new mode replace the one an earlier row left set.
  if (mode != nullptr) setenv("KVIRLIND_GETRANDOM_FAULT", mode, 1);
  else unsetenv("KVIRLIND_GETRANDOM_FAULT");
}

// Follows the message and a blank line in the box texts compared below.
const QString kTail = QStringLiteral("Press OK to ignore and risk data corruption.\nPress Cancel to kill the program.");

}  // namespace

using ErrorBoxTest = QtWindowTest;

TEST_F(ErrorBoxTest, AnAbortIsSilent) {
  BoxWatcher watcher(QMessageBox::Ok);
  const std::string before = EditText();
  RunReported(Application, nullptr, [] { throw EAbort("quiet"); });  // as an event's handler would
  QTest::qWait(50);
  EXPECT_TRUE(watcher.boxes.empty());
  EXPECT_EQ(EditText(), before);
}

TEST_F(ErrorBoxTest, CancelEndsTheProcessWithExitCodeZero) {
  // The threadsafe style runs the test program afresh for the child instead of going on in a bare
  // fork of a process where Qt is already running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child, so its failing source does not reach this process. If Cancel let
  // the click return, the child would exit with 3 and the test would fail.
  EXPECT_EXIT(
      {
        BoxWatcher watcher(QMessageBox::Cancel);
        SystemSource("eio");
        ClickButton();
        std::fprintf(stderr, "still running after Cancel\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ErrorBoxTest, ASecondFailureDuringAReportEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        BoxWatcher watcher(QMessageBox::Ok);
        watcher.while_open = [] { RunReported(Application, nullptr, [] { throw Exception("second failure"); }); };
        SystemSource("eio");
        ClickButton();
        std::fprintf(stderr, "still running after the second failure\n");
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// Windows built from definitions registered by the test.
class TCreateFails : public TForm {
 public:
  using TForm::TForm;
  // The same name as the registered resource and the class in its text.
  std::string_view ClassName() const override { return "TCreateFails"; }
  // Turns the handler name in the definition's OnCreate line into a bound method; other names give
  // an empty event.
  TNotifyEvent MethodAddress(std::string_view name) override {
    if (name == "FormCreate") return TNotifyEvent::Of<&TCreateFails::FormCreate>(this);
    return {};
  }
  void FormCreate(TObject*) { throw Exception("Creation failed"); }
};

class TNoDefinition : public TForm {
 public:
  using TForm::TForm;
  std::string_view ClassName() const override { return "TNoDefinition"; }
  TNotifyEvent MethodAddress(std::string_view name) override {
    if (name == "FormCreate") return TNotifyEvent::Of<&TNoDefinition::FormCreate>(this);
    return {};
  }
  // Leaves a trace, so the test can tell that the handler never ran.
  void FormCreate(TObject*) { created = true; }
  bool created = false;
};

class FormCreationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Application->Initialized()) Application->Initialize();
    // Static, so the bytes outlive this function as the registration does.
    static const std::string definition = formstream::EncodeText(
        "object CreateFails: TCreateFails\n OnCreate = FormCreate\n"
        " object Field: TEdit\n  Text = 'built'\n end\nend");
    // The check keeps a repeated run of the suite from registering the name twice.
    if (ResourceList().Find("TCreateFails") == nullptr) ResourceList().Add("TCreateFails", "FORMDATA", {definition});
  }
};

TEST_F(FormCreationTest, AFailureInOnCreateIsReportedAndBuildingGoesOn) {
  BoxWatcher watcher(QMessageBox::Ok);
  TCreateFails* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(watcher.boxes.size(), 1u);
  // The exception's text has no full stop; the box adds one.
  EXPECT_EQ(watcher.boxes[0].text, "Creation failed.\n\n" + kTail);
  // The definition's single edit field is there although OnCreate threw.
  EXPECT_EQ(form->ControlCount(), 1);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_TRUE(form->HasNative());
  delete form;
}

TEST_F(FormCreationTest, WithoutADefinitionTheWindowComesUpEmptyAndOnCreateDoesNotRun) {
  BoxWatcher watcher(QMessageBox::Ok);
  TNoDefinition* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->ControlCount(), 0);
  EXPECT_FALSE(form->created);
  QTest::qWait(30);
  EXPECT_TRUE(watcher.boxes.empty());
  delete form;
}

TEST_F(FormCreationTest, AnUnreadableDefinitionFailsCreationAndLeavesTheReferenceEmpty) {
  // Only the first nine bytes are kept, so the reader runs out of data partway through the
  // definition.
  static const std::string broken = std::string(formstream::EncodeText("object X: TBroken\nend")).substr(0, 9);
  class TBroken : public TForm {
   public:
    using TForm::TForm;
    std::string_view ClassName() const override { return "TBroken"; }
  };
  if (ResourceList().Find("TBroken") == nullptr) ResourceList().Add("TBroken", "FORMDATA", {broken});
  // A non-null dummy, never dereferenced: the null check below then proves that CreateForm cleared
  // the reference itself.
  TBroken* form = reinterpret_cast<TBroken*>(1);
  const int owned = Application->ComponentCount();
  EXPECT_THROW(Application->CreateForm(form), EReadError);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(Application->ComponentCount(), owned);  // the partly built window is gone
}
