// The application object: it owns the forms, makes the first one the main window, runs the
// message loop, and reports every failure that reaches it in the error box.
#pragma once

#include <exception>
#include <string>

#include "toolkit/component.h"
#include "toolkit/form.h"

class Exception;
class TIcon;

/// The application object: owns the forms, runs the loop and reports failures. It tells each
/// form it makes what the form needs of it (TFormSetup), and is the host the form reports to.
class TApplication : public TComponent, public TFormHost {
 public:
  TApplication();
  ~TApplication() override;
  std::string_view ClassName() const override { return "TApplication"; }

  /// Readies the native widget layer and loads the application icon.
  void Initialize();
  /// Makes `reference` a new form built from its definition; the first one becomes MainForm.
  /// On failure the partly built form is freed, `reference` is reset and the failure passes on.
  template <class T>
  void CreateForm(T*& reference) {
    T* instance = new T(this);
    reference = instance;
    try {
      BuildForm(*instance);
    } catch (...) {
      AbandonForm(instance);
      reference = nullptr;
      throw;
    }
    FormBuilt(*instance);
  }
  /// Shows the main form and runs the message loop until Terminate.
  void Run();
  /// Ends the message loop after the messages already waiting.
  void Terminate();
  /// Reports the exception being handled (call from a catch block): silently for EAbort, else
  /// through ShowException. A second failure while one is being reported ends the process at once.
  void HandleException(TObject* Sender) override;
  /// Shows the error box for `E`, with its Message(); Cancel ends the process with exit code 0.
  void ShowException(const Exception& E);
  /// The same for an exception from outside the layer, with its what().
  void ShowException(const std::exception& E);

  /// The title: Title when set, else the program file's name without directory and extension.
  std::string GetTitle() const;

  std::string Title;
  bool CaptureExceptions = true;
  bool ShowMainForm = true;
  bool Terminated() const { return terminated_; }
  bool Initialized() const { return initialized_; }
  /// The form made as the main window while it lives, else nullptr.
  TForm* MainForm() const;
  TIcon& Icon();

 private:
  /// What a main form's closing does: Terminate.
  void MainFormClosed() override { Terminate(); }

  /// The error box with `message`, unless reports are off; Cancel ends the process.
  void ShowErrorBox(const std::string& message);

  void BuildForm(TForm& form);
  void AbandonForm(TForm* form);
  void FormBuilt(TForm& form);

  TIcon* icon_ = nullptr;
  bool terminated_ = false;
  bool initialized_ = false;
  bool reporting_ = false;
  bool reports_suppressed_ = false;
};

/// The application object of the process, made before the main program runs.
extern TApplication* Application;

/// The error box's text for an exception message: the message with a full stop appended when it
/// has none, an empty line, then the two lines that explain OK and Cancel; lines end in CR.
std::string FormatErrorText(const std::string& message);
/// The program file's name without its directory and its last extension.
std::string TitleFromProgramFile(const std::string& path);
/// The handler of exceptions that leave the main program: reports the one being handled
/// through the application object (an initialised application shows the error box), then ends
/// the process with exit code 217. Also installed as the terminate handler.
[[noreturn]] void HandleUncaughtException();
/// Ends the process through the normal exit, which frees the forms and the application first.
[[noreturn]] void Halt(int exit_code);
