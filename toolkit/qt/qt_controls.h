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

/// The widget of a native control of this widget set (a form's: its window).
QWidget* WidgetOf(TNativeControl& native);

}  // namespace qt
