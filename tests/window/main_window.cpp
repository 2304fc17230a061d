// The main window made and freed through the layer, and what the window driver reads the same
// way on every widget set.
#include "tests/window/main_window.h"

#include "tests/window/window_driver.h"
#include "toolkit/application.h"
#include "ui/main_window.h"

void MainWindowTest::SetUpTestSuite() {
  if (!Application->Initialized()) Application->Initialize();
}

void OpenMainWindow() {
  if (!Application->Initialized()) Application->Initialize();
  Application->CreateForm(Form1);
  // A failed ASSERT returns from this function alone, so a caller goes on unless it checks
  // HasFatalFailure.
  ASSERT_NE(Form1, nullptr);
  ASSERT_EQ(Application->MainForm(), Form1);
  Form1->Show();
  ActivateMainWindow();
}

void FreeMainWindow() {
  delete Form1;
  // Cleared so that a second call deletes nothing and a test can tell that the window is gone.
  Form1 = nullptr;
}

const FieldGoing kFieldGoings[2] = {
    {"the field alone",
     [] {
       delete Form1->Edit1;
       // The form outlives its field here; the null pointer tells the next round to make a fresh
       // window.
       Form1->Edit1 = nullptr;
     }},
    {"the window with it", FreeMainWindow},
};

namespace window {

const TControl* StopControl(Stop stop) {
  switch (stop) {
    case Stop::Field:
      return Form1->Edit1;
    case Stop::Button:
      return Form1->Button1;
    case Stop::Box:
      return Form1->CheckBox1;
    case Stop::Item0:
    case Stop::Item1:
    case Stop::Item2:
    case Stop::Elsewhere:
      break;
  }
  // The three items and Elsewhere have no control to return, so callers must expect null.
  return nullptr;
}

WindowDriver::~WindowDriver() {
  if (opened_) CloseMainWindow();
}

void WindowDriver::Open() {
  // Set before opening, so that the destructor also closes a window whose opening failed halfway.
  opened_ = true;
  OpenMainWindow();
}

Stop WindowDriver::Focused() {
  for (Stop stop : {Stop::Field, Stop::Button, Stop::Box, Stop::Item0, Stop::Item1, Stop::Item2})
    if (HasFocus(stop)) return stop;
  return Stop::Elsewhere;
}

// The chosen item's index, 0 to 2, or -1 when none is chosen.
int WindowDriver::ChosenItem() {
  for (int i = 0; i < 3; ++i)
    if (ItemChosen(i)) return i;
  return -1;
}

std::vector<ErrorBoxShown> WindowDriver::ErrorBoxesWhile(const std::function<void()>& action) {
  std::vector<ErrorBoxShown> shown = BoxesAnsweredWhile(action);
  // Makes the main window active again after the boxes, before the test's next step.
  ActivateMainWindow();
  return shown;
}

std::string WindowDriver::FieldSelection() { return SelectedText(*Form1->Edit1); }

}  // namespace window
