// Forms and the application object: building a window from its stored definition, the message
// loop, closing, and the error box that reports every failure that reaches it.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "controls.h"

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

struct TBorderIcons {
  bool SystemMenu = true;
  bool Minimize = true;
  bool Maximize = true;
  bool Help = false;
};

/// A top-level window. Left/Top/Width/Height give its client area on the screen.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  std::string_view ClassName() const override { return "TForm"; }

  TBorderStyle BorderStyle() const { return border_style_; }
  const TBorderIcons& BorderIcons() const { return border_icons_; }
  const std::string& LCLVersion() const { return lcl_version_; }

  /// Reads the definition stored under the class's name, then fires OnCreate. Without a
  /// definition the form keeps its defaults. Failures of OnCreate are reported and building goes
  /// on; any other failure passes to the caller.
  void Build();
  /// Makes the native window (hidden) and shows it, giving the focus to the first stop.
  void Show();
  void Hide();
  /// Closes the window; closing the main form ends the application.
  void Close();

  /// The control holding the focus, or nullptr.
  TWinControl* FocusedControl() const { return focused_; }
  void SetFocusedControl(TWinControl* control) { focused_ = control; }
  /// The keyboard stops in order: enabled, visible controls that are stops, by TabOrder.
  std::vector<TWinControl*> TabStops() const;
  /// Applies the keyboard rules to a key arriving at `from`; true when handled here.
  bool KeyFrom(TWinControl& from, TKey key, TShiftState shift, bool down);

  void SetProperty(std::string_view name, const TPropValue& value) override;
  void SetEvent(std::string_view name, TNotifyEvent handler) override;
  void Loaded() override;

  // Called by the widget set.
  /// The user asked to close the window (title bar, system menu, keyboard).
  void WSCloseRequested();

 protected:
  virtual void DoCreate();
  void InitializeHandle() override;

 private:
  TBorderStyle border_style_ = TBorderStyle::bsSizeable;
  TBorderIcons border_icons_;
  std::string lcl_version_;
  TNotifyEvent on_create_;
  TWinControl* focused_ = nullptr;
  keyboard::EnterState enter_;
};

class TIcon;

/// The application object: owns the forms, runs the loop and reports failures.
class TApplication : public TComponent {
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
  void HandleException(TObject* Sender);
  /// Shows the error box for `E`; Cancel ends the process with exit code 0.
  void ShowException(const std::exception& E);
  /// Runs a handler called from the native loop and reports whatever escapes it.
  void Dispatch(const std::function<void()>& handler);

  /// The title: Title when set, else the program file's name without directory and extension.
  std::string GetTitle() const;

  std::string Title;
  bool CaptureExceptions = true;
  bool ShowMainForm = true;
  bool Terminated() const { return terminated_; }
  bool Initialized() const { return initialized_; }
  TForm* MainForm() const { return main_form_; }
  TIcon& Icon();

 private:
  friend class TForm;
  void BuildForm(TForm& form);
  void AbandonForm(TForm* form);
  void FormBuilt(TForm& form);

  TForm* main_form_ = nullptr;
  TForm* creating_ = nullptr;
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
