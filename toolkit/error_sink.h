// Where a failure goes that the layer catches while it handles an event: the error sink a
// control was handed by its form, which the form was handed by the application that made it.
#pragma once

#include <memory>
#include <type_traits>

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

/// Takes the failures the layer catches while it handles an event, and reports them (the
/// application does, in its error box).
class TErrorSink {
 public:
  /// Reports the exception being handled (call from a catch block).
  virtual void HandleException(TObject* Sender) = 0;

 protected:
  ~TErrorSink() = default;
};

/// Where every event of a widget set enters the layer, so that a failure while the layer handles
/// one takes the same way on every widget set: runs `handler` and reports whatever escapes it to
/// `sink`, for `sender`. Without a sink (a control that no application made) there is nobody to
/// report to, and a failure ends the handling silently. Never throws into the widget set.
void RunReported(TErrorSink* sink, TObject* sender, THandlerRef handler) noexcept;
