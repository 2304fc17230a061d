// The application object: forms, the message loop, error reports and the process's exit.
#include "toolkit/application.h"

#include <cxxabi.h>

#include <cstdlib>

#include "toolkit/clipboard.h"
#include "toolkit/exceptions.h"
#include "toolkit/icon.h"
#include "toolkit/resource_list.h"
#include "toolkit/native_application.h"
#include "toolkit/widgetset.h"

namespace {

// Runs at the process's exit: frees what the application owns, last created first, then the
// application object, the clipboard object and the native widget layer, in that order.
// Registered only when the process is about to end (the loop has returned, or Halt): exit
// handlers run in reverse order of registration, so this one then runs before the native
// toolkit tears down the globals it made while the program ran.
void ExitHook() {
  TApplication* app = Application;
  Application = nullptr;
  delete app;
  FreeClipboard();
  FreeWidgetSet();
}

void RegisterExitHook() {
  static const bool registered = std::atexit(ExitHook) == 0;
  (void)registered;
}

}  // namespace

TApplication* Application = new TApplication;

void HandleUncaughtException() {
  // Whether an exception is being handled, asked of the C++ runtime's ABI rather than with
  // std::current_exception(), whose exception_ptr support (1.7 KB) the program has no other use for.
  if (abi::__cxa_current_exception_type() != nullptr && Application != nullptr && Application->CaptureExceptions) {
    try {
      throw;
    } catch (...) {
      Application->HandleException(nullptr);
    }
    Halt(217);
  }
  std::abort();
}

std::string FormatErrorText(const std::string& message) {
  std::string text = message;
  if (!text.empty() && text.back() != '.') text += '.';
  text += "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.";
  return text;
}

std::string TitleFromProgramFile(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

void Halt(int exit_code) {
  RegisterExitHook();
  std::exit(exit_code);
}

TApplication::TApplication() : TComponent(nullptr) {
  // Where the C++ runtime calls the terminate handler for an exception nobody caught, it
  // reports; the main program also hands such exceptions over itself, because mingw's unwinder
  // under Wine ends the process without calling the terminate handler.
  if (CaptureExceptions) std::set_terminate(HandleUncaughtException);
}

TApplication::~TApplication() {
  // Owned forms are freed first, last created first; they still reach the application.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
  delete icon_;
}

void TApplication::Initialize() {
  terminated_ = false;
  NativeApplication().Init(GetTitle());
  initialized_ = true;
  // The application icon comes from the resource list; without an entry the windows keep the
  // icon of their class and nothing is reported.
  if (ResourceList().Find("MAINICON") != nullptr) {
    Icon().LoadFromResourceList("MAINICON");
    NativeApplication().SetIcon(Icon());
  }
}

TIcon& TApplication::Icon() {
  if (icon_ == nullptr) icon_ = new TIcon;
  return *icon_;
}

TForm* TApplication::MainForm() const {
  // The form knows it was made as the main window; a freed one has left the owned components.
  for (int i = 0; i < ComponentCount(); ++i) {
    TControl* control = Components(i)->AsControl();
    TForm* form = control != nullptr ? control->AsForm() : nullptr;
    if (form != nullptr && form->IsMainForm()) return form;
  }
  return nullptr;
}

void TApplication::BuildForm(TForm& form) {
  // The first form made while there is no main form becomes it. One made from another's OnCreate
  // does not: that one was told it is the main form before its definition was read.
  form.Setup({this, MainForm() == nullptr, &Icon()});
  form.Build();
}

void TApplication::AbandonForm(TForm* form) { delete form; }

void TApplication::FormBuilt(TForm& form) {
  if (form.IsMainForm()) form.CreateNativeIfMissing();
}

void TApplication::Run() {
  if (TForm* main = MainForm(); main != nullptr && ShowMainForm) main->Show();
  if (!terminated_) NativeApplication().Run();
  RegisterExitHook();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (initialized_) NativeApplication().Terminate();
}

void TApplication::HandleException(TObject* Sender) {
  (void)Sender;
  if (reporting_) Halt(0);
  reporting_ = true;
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{reporting_};
  try {
    throw;
  } catch (const EAbort&) {
    // silent by design
  } catch (const Exception& e) {
    ShowException(e);
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const Exception& E) { ShowErrorBox(E.Message()); }

void TApplication::ShowException(const std::exception& E) { ShowErrorBox(E.what()); }

void TApplication::ShowErrorBox(const std::string& message) {
  if (reports_suppressed_ || terminated_ || !initialized_) return;
  // The box belongs to the main window while it shows, else to no window.
  const TForm* main = MainForm();
  TNativeForm* owner = main != nullptr ? main->ShownWindow() : nullptr;
  if (!NativeApplication().ErrorBox(GetTitle(), FormatErrorText(message), owner)) {
    reports_suppressed_ = true;
    Halt(0);
  }
}

std::string TApplication::GetTitle() const {
  return Title.empty() ? TitleFromProgramFile(NativeApplication().ProgramFileName()) : Title;
}
