// Running an event's handler inside the error report a control was handed.
#include "toolkit/error_sink.h"

void RunReported(TErrorSink* sink, TObject* sender, THandlerRef handler) noexcept {
  try {
    handler();
  } catch (...) {
    try {
      if (sink != nullptr) sink->HandleException(sender);
    } catch (...) {
      // Reporting itself failed: nothing is left to tell.
    }
  }
}
