// The link from forms and controls to the application object.
#include "toolkit/application_link.h"

namespace {
TApplicationLink* g_link = nullptr;
}  // namespace

TApplicationLink* ApplicationLink() { return g_link; }

void SetApplicationLink(TApplicationLink* link) { g_link = link; }

void DispatchToApplication(THandlerRef handler) noexcept {
  try {
    if (g_link != nullptr) g_link->Dispatch(handler);
    else handler();
  } catch (...) {
    // Only without an application, or when reporting itself failed: nothing is left to tell.
  }
}
