// The Win32 windows behind the layer's native controls, for the tests (never in a program).
#include "tests/win32/native_access.h"

#include <windows.h>

#include "toolkit/radio_group.h"
#include "toolkit/win32/win32_controls.h"
#include "toolkit/win32/win32_process.h"

void* Win32ApplicationWindow() { return win32::Process().app_window; }

void* Win32Window(const TNativeControl* native) { return native != nullptr ? win32::WindowOf(*native) : nullptr; }

TNativeRadioGroup* NativeGroupOf(const TRadioGroup& group) {
  // A radio group's native control is the native group it asked the widget set for.
  return static_cast<TNativeRadioGroup*>(group.Native());
}

void* Win32RadioItem(const TNativeRadioGroup* group, int index) {
  // The radio buttons that follow the group box among its form's children, in the order of its
  // items.
  HWND box = group != nullptr ? win32::WindowOf(*group) : nullptr;
  if (box == nullptr || index < 0) return nullptr;
  int i = 0;
  for (HWND sibling = GetWindow(box, GW_HWNDNEXT); sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if ((GetWindowLongPtrW(sibling, GWL_STYLE) & BS_TYPEMASK) != BS_AUTORADIOBUTTON) break;
    if (i++ == index) return sibling;
  }
  return nullptr;
}
