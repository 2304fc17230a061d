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

// The native controls, each inside the window `parent` of the form that holds it.
std::unique_ptr<TNativeButton> MakeButton(const TNativeState& state, HWND parent, TNativeEvents& events);
std::unique_ptr<TNativeEdit> MakeEdit(const TEditState& state, HWND parent, TNativeEvents& events);
std::unique_ptr<TNativeCheckBox> MakeCheckBox(const TCheckBoxState& state, HWND parent, TNativeEvents& events);
std::unique_ptr<TNativeLabel> MakeLabel(const TNativeState& state, HWND parent);
std::unique_ptr<TNativeRadioGroup> MakeRadioGroup(const TRadioGroupState& state, HWND parent, TNativeEvents& events);

/// The size a control of `kind` showing `text` needs, as its PreferredSize gives it once made.
TSize MeasureControl(TSizedKind kind, const std::string& text);
/// The inner area of a radio group of `size`, as its ClientRect gives it once made.
TRect MeasureRadioGroupClientRect(const TSize& size);

/// The window of a native control this widget set made, or nullptr for any other.
HWND WindowOf(const TNativeControl& native);

}  // namespace win32
