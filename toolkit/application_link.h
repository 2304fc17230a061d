// How forms and controls reach the application object without depending on it: the little they
// need of it, behind an interface the application implements and registers while it lives.
#pragma once

#include <functional>

class TForm;
class TIcon;
class TObject;

class TApplicationLink {
 public:
  /// Runs a handler called from the native loop and reports whatever escapes it.
  virtual void Dispatch(const std::function<void()>& handler) = 0;
  /// Reports the exception being handled (call from a catch block).
  virtual void HandleException(TObject* Sender) = 0;
  /// A form asks to close: the main form ends the application, any other one hides.
  virtual void FormCloseRequested(TForm& form) = 0;
  /// True for the application's main form (the first one made with CreateForm).
  virtual bool IsMainForm(const TForm& form) const = 0;
  /// A form is being freed: the application forgets it.
  virtual void FormDestroyed(const TForm& form) = 0;
  /// The application icon, which windows without one of their own show; nullptr if none.
  virtual const TIcon* WindowIcon() const = 0;

 protected:
  ~TApplicationLink() = default;
};

/// The application registered now, or nullptr (before it exists and after it is freed).
TApplicationLink* ApplicationLink();
void SetApplicationLink(TApplicationLink* link);

/// Where every event of a widget set enters the layer, so that a failure while the layer handles
/// one takes the same way on every widget set: runs `handler` through the application, which
/// reports whatever escapes it as it reports every failure. With no application (before it
/// exists, after it is freed) there is nobody to report to, and a failure ends the handling
/// silently. Never throws into the widget set.
void DispatchToApplication(const std::function<void()>& handler) noexcept;
