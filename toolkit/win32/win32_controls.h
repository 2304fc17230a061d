// The Win32 controls: one native control per control class of the component layer.
#pragma once

#include <windows.h>

#include <memory>

#include "toolkit/widgetset.h"

namespace win32 {

/// Every native control this widget set makes: a window.
class NativeControl : public TWSControl {
 public:
  virtual HWND Hwnd() const = 0;
};

/// The window class of forms, registered by the application object before any form is made.
inline constexpr wchar_t kFormClass[] = L"KvirlindForm";
/// The window procedure of that class.
LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The native controls, each inside the window `parent` of the form that holds it.
std::unique_ptr<NativeControl> MakeForm(TForm& form);
std::unique_ptr<NativeControl> MakeButton(TButton& button, HWND parent);
std::unique_ptr<NativeControl> MakeEdit(TEdit& edit, HWND parent);
std::unique_ptr<NativeControl> MakeCheckBox(TCheckBox& box, HWND parent);
std::unique_ptr<NativeControl> MakeLabel(HWND parent);
std::unique_ptr<NativeControl> MakeRadioGroup(TRadioGroup& group, HWND parent);

/// The radio button of item `index` of a native radio group, or nullptr.
HWND RadioItemWindow(const TWSControl& group, int index);

}  // namespace win32
