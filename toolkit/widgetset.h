// The process's native widget set: one object of each kind of the contract (the application,
// the controls' factory, the clipboard), made together by the build's one widget set.
#pragma once

#include <memory>

#include "toolkit/native_application.h"
#include "toolkit/native_clipboard.h"
#include "toolkit/native_controls.h"

/// The native objects of one widget set, which may depend on one another while they live: the
/// clipboard outlives the application, which outlives the controls' factory.
struct TWidgetSet {
  std::unique_ptr<TNativeClipboard> Clipboard;
  std::unique_ptr<TNativeApplication> Application;
  std::unique_ptr<TNativeControls> Controls;
};

/// The entry point of each widget set, implemented once per set (its *_application.cpp): makes
/// the set's objects into the empty `set`.
void CreateWidgetSet(TWidgetSet& set);
/// Frees the widget set (at the very end of the process); the accessors make a new one after.
void FreeWidgetSet();
