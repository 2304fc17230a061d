// The Qt child controls: one native widget per kind of the contract, each made from its whole
// state before it is shown, and the controls' factory of the widget set, which makes them and the
// forms (qt_form.h) and measures them (qt_controls.cpp). The layer's keys and focus changes
// reach them through an event filter on each widget (qt_window.cpp).
#pragma once

#include <memory>
#include <string>

#include "toolkit/native_controls.h"

class QWidget;

namespace qt {

/// The controls' factory of the widget set.
std::unique_ptr<TNativeControls> MakeControls();

std::unique_ptr<TNativeButton> MakeButton(const TNativeState& state, TNativeControl& parent, TNativeEvents& events);
std::unique_ptr<TNativeEdit> MakeEdit(const TEditState& state, TNativeControl& parent, TNativeEvents& events);
std::unique_ptr<TNativeCheckBox> MakeCheckBox(const TCheckBoxState& state, TNativeControl& parent,
                                              TNativeEvents& events);
std::unique_ptr<TNativeLabel> MakeLabel(const TNativeState& state, TNativeControl& parent);
std::unique_ptr<TNativeRadioGroup> MakeRadioGroup(const TRadioGroupState& state, TNativeControl& parent,
                                                  TNativeEvents& events);

/// The size a control of `kind` showing `text` needs, as its PreferredSize gives it once made.
TSize MeasureControl(TSizedKind kind, const std::string& text);
/// The inner area a radio group of `size` captioned `caption` gives its items.
TRect MeasureRadioGroupClientRect(const std::string& caption, const TSize& size);

/// The widget of a native control of this widget set (a form's: its window).
QWidget* WidgetOf(TNativeControl& native);

}  // namespace qt
