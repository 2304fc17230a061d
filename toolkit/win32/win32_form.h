// The Win32 form: a top-level window of the form class, made in one step from its whole state
// (win32_form.cpp).
#pragma once

#include <windows.h>

#include <memory>

#include "toolkit/native_controls.h"

namespace win32 {

/// The window class of forms, registered by the application object before any form is made.
inline constexpr wchar_t kFormClass[] = L"KvirlindForm";
/// The window procedure of that class.
LRESULT CALLBACK FormWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

std::unique_ptr<TNativeForm> MakeForm(const TFormState& state, TNativeFormEvents& events);

}  // namespace win32
