// The Win32 windows behind the layer's native controls, for the tests (never in a program).
#include "tests/win32/native_access.h"

#include <windows.h>

#include "toolkit/win32/win32_controls.h"
#include "toolkit/win32/win32_process.h"

void* Win32ApplicationWindow() { return win32::Process().app_window; }

void* Win32Window(const TNativeControl* native) { return native != nullptr ? win32::WindowOf(*native) : nullptr; }

void* Win32RadioItem(const TNativeRadioGroup* group, int index) {
  // The group box's radio buttons, its child windows in the order of its items.
  HWND box = group != nullptr ? win32::WindowOf(*group) : nullptr;
  if (box == nullptr || index < 0) return nullptr;
  int i = 0;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK) != BS_AUTORADIOBUTTON) continue;
    if (i++ == index) return child;
  }
  return nullptr;
}
