// The process's one widget set.
#include "toolkit/widgetset.h"

namespace {
// A plain pointer, not a static object: it must outlive the forms, which the application's exit
// hook frees before it frees the widget set.
TWidgetSet* g_widget_set = nullptr;

TWidgetSet& WidgetSet() {
  if (g_widget_set == nullptr) {
    // Kept only once it is whole. Its parts fail only for want of memory, and what was made of
    // them is then left as it is, rather than paying for cleaning up in every program.
    auto* set = new TWidgetSet;
    CreateWidgetSet(*set);
    g_widget_set = set;
  }
  return *g_widget_set;
}
}  // namespace

TNativeApplication& NativeApplication() { return *WidgetSet().Application; }
TNativeControls& NativeControls() { return *WidgetSet().Controls; }
TNativeClipboard& NativeClipboard() { return *WidgetSet().Clipboard; }

void FreeWidgetSet() {
  if (g_widget_set == nullptr) return;
  // Members go in reverse order of declaration: the controls' factory, the application, then
  // the clipboard.
  delete g_widget_set;
  g_widget_set = nullptr;
}
