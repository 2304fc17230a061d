// How forms and controls reach the application object without depending on it: the little they
// need of it, behind an interface the application implements and registers while it lives.
#pragma once

#include <memory>
#include <type_traits>

class TForm;
class TIcon;
class TObject;

/// A handler borrowed for one call: the callable stays its caller's, which outlives the call.
/// Unlike std::function it copies nothing and allocates nothing, and the 32-bit program is 1.5 KB
/// smaller without std::function's machinery.
class THandlerRef {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, THandlerRef>>>
  THandlerRef(F&& handler) noexcept  // NOLINT: converts from any callable, as a parameter
      : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(handler)))),
        call_([](void* callable) { (*static_cast<std::remove_reference_t<F>*>(callable))(); }) {}
  void operator()() const { call_(callable_); }

 private:
  void* callable_;
  void (*call_)(void*);
};

class TApplicationLink {
 public:
  /// Runs a handler called from the native loop and reports whatever escapes it.
  virtual void Dispatch(THandlerRef handler) = 0;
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
void DispatchToApplication(THandlerRef handler) noexcept;
