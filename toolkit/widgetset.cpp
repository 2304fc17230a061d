// The process's one widget set.
#include "toolkit/widgetset.h"

namespace {
// A plain pointer, not a static object: it must outlive the forms, which the application's exit
// hook frees before it frees the widget set.
TWidgetSet* g_widget_set = nullptr;
}  // namespace

TWidgetSet& WidgetSet() {
  if (g_widget_set == nullptr) g_widget_set = CreateWidgetSet().release();
  return *g_widget_set;
}

void FreeWidgetSet() {
  delete g_widget_set;
  g_widget_set = nullptr;
}
