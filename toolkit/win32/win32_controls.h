// The Win32 child controls: one native control per kind of the contract, each made in one step
// from its whole state, and the controls' factory of the widget set, which makes them and the
// forms (win32_form.h) and measures them (win32_controls.cpp).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "toolkit/native_controls.h"

namespace win32 {

/// The controls' factory of the widget set.
std::unique_ptr<TNativeControls> MakeControls();

/// The window of a native control this widget set made, or nullptr for any other.
HWND WindowOf(const TNativeControl& native);

}  // namespace win32
