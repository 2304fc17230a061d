// Forms and the application object.
#include "forms.h"

#include <algorithm>
#include <cstdlib>

#include "clipbrd.h"
#include "extctrls.h"
#include "form_reader.h"
#include "graphics.h"
#include "resources.h"
#include "stdctrls.h"
#include "sysutils.h"

namespace {

// Runs at the process's exit: frees what the application owns, last created first, then the
// application object, the clipboard object and the native widget layer, in that order.
// Registered only when the process is about to end (the loop has returned, or Halt): exit
// handlers run in reverse order of registration, so this one then runs before the native
// toolkit tears down the globals it made while the program ran.
void ExitHook() {
  // The base destructor frees the owned forms after TApplication's own part is gone. Clearing the
  // pointer first makes ~TForm skip main_form_ and creating_, which no longer exist by then.
  TApplication* app = Application;
  Application = nullptr;
  delete app;
  FreeClipboard();
  FreeWidgetSet();
}

void RegisterExitHook() {
  // The local static limits registration to one: when Run has registered the hook and Halt
  // follows, the second call does nothing.
  static const bool registered = std::atexit(ExitHook) == 0;
  (void)registered;
}

}  // namespace

// Lives until ExitHook deletes it and leaves the pointer null, so code that can run during
// teardown tests the pointer first.
TApplication* Application = new TApplication;

void HandleUncaughtException() {
  // A terminate handler can also be entered with no exception in flight. Then there is nothing to
  // report and the process aborts.
  if (std::current_exception() && Application != nullptr && Application->CaptureExceptions) {
    try {
      // HandleException finds the exception by rethrowing it, so it has to be called from inside a
      // catch block. This rethrow provides one.
      throw;
    } catch (...) {
      Application->HandleException(nullptr);
    }
    // Reached after OK, or when no box was shown. Cancel has already ended the process inside
    // ShowException, with exit code 0 instead of 217.
    Halt(217);
  }
  std::abort();
}

std::string FormatErrorText(const std::string& message) {
  std::string text = message;
  // "Disk full" becomes "Disk full." while "Disk full." stays as it is. An empty message gets no
  // full stop.
  if (!text.empty() && text.back() != '.') text += '.';
  return text + "\r\r" + "Press OK to ignore and risk data corruption." + "\r" +
         "Press Cancel to kill the program.";
}

std::string TitleFromProgramFile(const std::string& path) {
  // Either kind of slash ends the directory part: "C:\tools\app.exe" gives "app.exe" here and
  // "app" in the end.
  const auto slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last extension goes, so "app.v2.exe" gives "app.v2". A name without a dot is kept
  // whole.
  const auto dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

void Halt(int exit_code) {
  RegisterExitHook();
  // std::exit does not unwind the stack, so local objects of the callers are not destroyed.
  // Cleanup they hold has to be done before calling Halt.
  std::exit(exit_code);
}

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* owner) : TWinControl(owner) {}

// The application holds plain pointers to its forms. Dropping them here keeps MainForm() from
// pointing at a freed form.
TForm::~TForm() {
  if (Application != nullptr) {
    if (Application->main_form_ == this) Application->main_form_ = nullptr;
    if (Application->creating_ == this) Application->creating_ = nullptr;
  }
}

void TForm::Build() {
  // ClassName() is virtual and names the derived form's entry. Build therefore has to run on a
  // finished object, as CreateForm does, and not from the TForm constructor.
  const TLResource* entry = LazarusResources().Find(ClassName());
  if (entry != nullptr && !entry->Value.empty()) {
    // Stands outside the try on purpose of the contract: a broken definition passes through
    // BuildForm to CreateForm, which frees the form. Only failures of DoCreate are reported here
    // and survived.
    LoadComponentTree(*this, ReadFormStream(entry->Value));
    try {
      DoCreate();
    } catch (...) {
      Application->HandleException(this);
    }
  }
}

void TForm::DoCreate() {
  if (on_create_) on_create_(this);
}

void TForm::Show() {
  HandleNeeded();
  // A form that already has a focused control keeps it when shown again; otherwise the first stop
  // gets the focus before the window becomes visible.
  if (focused_ == nullptr) {
    const auto stops = TabStops();
    if (!stops.empty()) stops.front()->SetFocus();
  }
  Handle()->SetVisible(true);
}

void TForm::InitializeHandle() {
  // The base makes the handle that SetIcon needs, so it goes first. The icon is read just at this
  // moment: Initialize has to load it before the window is made for it to be applied here.
  TWinControl::InitializeHandle();
  // No icon of its own: the window takes the application's.
  if (Application != nullptr && !Application->Icon().Empty()) Handle()->SetIcon(Application->Icon());
}

void TForm::Hide() {
  // Hiding a form that has no window yet does not make one.
  if (HandleAllocated()) Handle()->SetVisible(false);
}

void TForm::Close() {
  // The main form is not hidden here, only the loop is told to end. Another form is hidden but not
  // freed, so it can be shown again.
  if (Application != nullptr && Application->MainForm() == this) Application->Terminate();
  else Hide();
}

void TForm::WSCloseRequested() {
  // The request comes from the native loop, so Dispatch catches what Close throws before it can
  // unwind through native code.
  Application->Dispatch([this] { Close(); });
}

std::vector<TWinControl*> TForm::TabStops() const {
  std::vector<TWinControl*> stops;
  for (int i = 0; i < ControlCount(); ++i) {
    // Only direct children are looked at. A child that is not a TWinControl gives null and is
    // skipped.
    auto* control = dynamic_cast<TWinControl*>(Controls(i));
    if (control != nullptr && control->TabStop() && control->Enabled() && control->Visible())
      stops.push_back(control);
  }
  // The sort is stable, so controls with equal TabOrder keep their child order: orders 1, 0, 1
  // give the second, first, then third control.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const TWinControl* a, const TWinControl* b) { return a->TabOrder() < b->TabOrder(); });
  return stops;
}

bool TForm::KeyFrom(TWinControl& from, TKey key, TShiftState shift, bool down) {
  const auto action = keyboard::Decide(from.KeyRole(), &from, key, shift, down, enter_);
  switch (action) {
    case keyboard::Action::PassOn:
      return false;
    case keyboard::Action::Swallow:
      return true;
    case keyboard::Action::FocusNext:
    case keyboard::Action::FocusPrev: {
      // The stops are collected anew for each move, so a control disabled or hidden since the last
      // key is already left out.
      const auto stops = TabStops();
      const auto at = std::find(stops.begin(), stops.end(), &from);
      // The key may come from a control that is not a stop itself; -1 tells Wrap that there is no
      // current position.
      const int index = at == stops.end() ? -1 : static_cast<int>(at - stops.begin());
      const int step = action == keyboard::Action::FocusNext ? 1 : -1;
      const int next = keyboard::Wrap(index, static_cast<int>(stops.size()), step);
      // A negative index means there is nowhere to go: the focus stays, yet the key still counts
      // as handled.
      if (next >= 0) stops[static_cast<std::size_t>(next)]->SetFocus();
      return true;
    }
    case keyboard::Action::ChooseNext:
    case keyboard::Action::ChoosePrev: {
      auto* group = dynamic_cast<TRadioGroup*>(&from);
      if (group == nullptr) return true;
      const int step = action == keyboard::Action::ChooseNext ? 1 : -1;
      group->SetItemIndex(keyboard::Wrap(group->ItemIndex(), static_cast<int>(group->Items().size()), step));
      group->SetFocus();
      return true;
    }
    case keyboard::Action::Click:
      if (auto* button = dynamic_cast<TButton*>(&from)) button->Click();
      return true;
  }
  return false;
}

void TForm::SetProperty(std::string_view name, const TPropValue& value) {
  if (name == "BorderStyle") {
    const auto& ident = IdentOf(*this, name, value);
    static constexpr std::pair<std::string_view, TBorderStyle> kStyles[] = {
        {"bsNone", TBorderStyle::bsNone},         {"bsSingle", TBorderStyle::bsSingle},
        {"bsSizeable", TBorderStyle::bsSizeable}, {"bsDialog", TBorderStyle::bsDialog},
        {"bsToolWindow", TBorderStyle::bsToolWindow}, {"bsSizeToolWin", TBorderStyle::bsSizeToolWin}};
    // A match stores the style and leaves the method at once, so getting past the loop means the
    // name is unknown.
    for (const auto& [n, style] : kStyles)
      if (ident == n) return void(border_style_ = style);
    BadValue(name);
  } else if (name == "BorderIcons") {
    if (value.kind != TPropValue::Kind::Set) BadValue(name);
    // The stored set replaces the defaults instead of adding to them: a set with only biSystemMenu
    // turns Minimize and Maximize off, though both start as true.
    border_icons_ = {false, false, false, false};
    for (const auto& icon : value.names) {
      if (icon == "biSystemMenu") border_icons_.SystemMenu = true;
      else if (icon == "biMinimize") border_icons_.Minimize = true;
      else if (icon == "biMaximize") border_icons_.Maximize = true;
      else if (icon == "biHelp") border_icons_.Help = true;
      else BadValue(name);
    }
  } else if (name == "ClientWidth") {
    // A form's bounds are its client area, so the client width is simply Width. The other three
    // values are carried over, which lets ClientWidth and ClientHeight arrive in either order.
    SetBounds({Left(), Top(), static_cast<int>(IntegerOf(*this, name, value)), Height()});
  } else if (name == "ClientHeight") {
    SetBounds({Left(), Top(), Width(), static_cast<int>(IntegerOf(*this, name, value))});
  } else if (name == "LCLVersion") {
    lcl_version_ = TextOf(*this, name, value);
  } else if (name == "Position") {
    if (IdentOf(*this, name, value) != "poDesigned") BadValue(name);  // the only placement used
  } else {
    TWinControl::SetProperty(name, value);
  }
}

void TForm::SetEvent(std::string_view name, TNotifyEvent handler) {
  if (name == "OnCreate") on_create_ = std::move(handler);
  else TWinControl::SetEvent(name, std::move(handler));
}

void TForm::Loaded() {
  lcl_version_ = "kvirlind-toolkit 1";  // the running layer's version replaces the stored stamp
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication() : TComponent(nullptr) {
  // Where the C++ runtime calls the terminate handler for an exception nobody caught, it
  // reports; the main program also hands such exceptions over itself, because mingw's unwinder
  // under Wine ends the process without calling the terminate handler.
  if (CaptureExceptions) std::set_terminate(HandleUncaughtException);
  // The classes a stored definition may name.
  RegisterClass("TButton", [](TComponent* owner) { return new TButton(owner); });
  RegisterClass("TCheckBox", [](TComponent* owner) { return new TCheckBox(owner); });
  RegisterClass("TEdit", [](TComponent* owner) { return new TEdit(owner); });
  RegisterClass("TLabel", [](TComponent* owner) { return new TLabel(owner); });
  RegisterClass("TRadioGroup", [](TComponent* owner) { return new TRadioGroup(owner); });
}

TApplication::~TApplication() {
  // Owned forms are freed by the component base, last created first.
  delete icon_;
}

void TApplication::Initialize() {
  // A Terminate made before this call is forgotten.
  terminated_ = false;
  WidgetSet().AppInit(GetTitle());
  // Set after AppInit, because Terminate and ShowException use the widget set once this is true,
  // and before the icon is loaded, so that a malformed icon can still be shown in the error box.
  initialized_ = true;
  // The application icon comes from the resource list; without an entry the windows keep the
  // icon of their class and nothing is reported.
  if (LazarusResources().Find("MAINICON") != nullptr) {
    Icon().LoadFromLazarusResource("MAINICON");
    WidgetSet().AppSetIcon(Icon());
  }
}

TIcon& TApplication::Icon() {
  // Made on first use, so callers get an empty icon rather than a null one.
  if (icon_ == nullptr) icon_ = new TIcon;
  return *icon_;
}

void TApplication::BuildForm(TForm& form) {
  // Remembers the outermost form being built. If A's OnCreate creates B, B is finished first, but
  // creating_ is still A, so FormBuilt does not make B the main form.
  if (creating_ == nullptr) creating_ = &form;
  form.Build();
}

void TApplication::AbandonForm(TForm* form) {
  // A stale pointer here would keep later forms from becoming the main form.
  if (creating_ == form) creating_ = nullptr;
  delete form;
}

void TApplication::FormBuilt(TForm& form) {
  if (main_form_ == nullptr && creating_ == &form) {
    main_form_ = &form;
    // The main form gets its window now, still hidden; other forms get theirs in Show at the
    // latest.
    form.HandleNeeded();
  }
  if (creating_ == &form) creating_ = nullptr;
}

void TApplication::Run() {
  if (main_form_ != nullptr && ShowMainForm) main_form_->Show();
  // Terminate may already have been called while the forms were built or shown; the loop is then
  // not entered.
  if (!terminated_) WidgetSet().AppRun();
  RegisterExitHook();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (initialized_) WidgetSet().AppTerminate();
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    HandleException(nullptr);
  }
}

void TApplication::HandleException(TObject* Sender) {
  (void)Sender;
  // Handlers can run while the error box is open. A failure from one of them arrives here with the
  // flag set and ends the process instead of stacking boxes.
  if (reporting_) Halt(0);
  reporting_ = true;
  // Resets the flag on every way out of the method, also when reporting itself throws.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{reporting_};
  try {
    // Rethrows the current exception to sort it by type. Without one in flight this would call
    // std::terminate.
    throw;
  } catch (const EAbort&) {
    // silent by design
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(Exception("Unknown exception"));
  }
}

void TApplication::ShowException(const std::exception& E) {
  // After Cancel, after Terminate or before Initialize the failure is dropped without a box.
  if (reports_suppressed_ || terminated_ || !initialized_) return;
  const auto* own = dynamic_cast<const Exception*>(&E);
  const std::string message = own != nullptr ? own->Message() : std::string(E.what());
  if (!WidgetSet().ErrorBox(GetTitle(), FormatErrorText(message))) {
    // Set before Halt, so a failure reported during shutdown opens no second box.
    reports_suppressed_ = true;
    Halt(0);
  }
}

std::string TApplication::GetTitle() const {
  // Worked out at each call, so a Title set later appears in later error boxes.
  return Title.empty() ? TitleFromProgramFile(WidgetSet().ProgramFileName()) : Title;
}
