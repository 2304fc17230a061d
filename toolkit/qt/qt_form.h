// The Qt form: a top-level widget made from its whole state before it is shown (qt_form.cpp).
#pragma once

#include <memory>

#include "toolkit/native_controls.h"

class QAccessibleInterface;
class QObject;
class QString;

namespace qt {

std::unique_ptr<TNativeForm> MakeForm(const TFormState& state, TNativeFormEvents& events);

/// The accessibility factory that presents forms as windows (for QAccessible::installFactory).
QAccessibleInterface* AccessibleForm(const QString& class_name, QObject* object);

}  // namespace qt
