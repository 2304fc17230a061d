// The Qt controls: one native widget per control class of the component layer. The layer's
// keys and focus changes reach it through an event filter on each widget.
#pragma once

#include <memory>

#include "toolkit/widgetset.h"

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

std::unique_ptr<TNativeForm> MakeQtForm(TForm& form);
std::unique_ptr<TNativeButton> MakeQtButton(TButton& button, TNativeControl& parent);
std::unique_ptr<TNativeEdit> MakeQtEdit(TEdit& edit, TNativeControl& parent);
std::unique_ptr<TNativeCheckBox> MakeQtCheckBox(TCheckBox& box, TNativeControl& parent);
std::unique_ptr<TNativeLabel> MakeQtLabel(TNativeControl& parent);
std::unique_ptr<TNativeRadioGroup> MakeQtRadioGroup(TRadioGroup& group, TNativeControl& parent);

/// The widget of a native control of this widget set (a form's: its window).
QWidget* WidgetOf(TNativeControl& native);

/// The accessibility factory that presents forms as windows (for QAccessible::installFactory).
QAccessibleInterface* AccessibleForm(const QString& class_name, QObject* object);
