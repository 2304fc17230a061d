// The Qt form and controls: one native widget per kind of the contract, each made from its whole
// state before it is shown (qt_form.cpp, qt_controls.cpp). The layer's keys and focus changes
// reach it through an event filter on each widget (qt_window.cpp).
#pragma once

#include <memory>
#include <string>

#include "toolkit/widgetset.h"

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

std::unique_ptr<TNativeForm> MakeQtForm(const TFormState& state, TNativeFormEvents& events);
std::unique_ptr<TNativeButton> MakeQtButton(const TNativeState& state, TNativeControl& parent, TNativeEvents& events);
std::unique_ptr<TNativeEdit> MakeQtEdit(const TEditState& state, TNativeControl& parent, TNativeEvents& events);
std::unique_ptr<TNativeCheckBox> MakeQtCheckBox(const TCheckBoxState& state, TNativeControl& parent,
                                                TNativeEvents& events);
std::unique_ptr<TNativeLabel> MakeQtLabel(const TNativeState& state, TNativeControl& parent);
std::unique_ptr<TNativeRadioGroup> MakeQtRadioGroup(const TRadioGroupState& state, TNativeControl& parent,
                                                    TNativeEvents& events);

/// The size a control of `kind` showing `text` needs, as its PreferredSize gives it once made.
TSize MeasureQtControl(TSizedKind kind, const std::string& text);
/// The inner area a radio group of `size` captioned `caption` gives its items.
TRect MeasureQtRadioGroupClientRect(const std::string& caption, const TSize& size);

/// The widget of a native control of this widget set (a form's: its window).
QWidget* WidgetOf(TNativeControl& native);

/// The accessibility factory that presents forms as windows (for QAccessible::installFactory).
QAccessibleInterface* AccessibleForm(const QString& class_name, QObject* object);
