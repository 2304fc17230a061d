// The Qt edit field's own selection.
#include "tests/native_field.h"

#include <QLineEdit>

#include "toolkit/edit.h"
#include "tests/qt/native_access.h"

// A missing widget, or one that is not a QLineEdit, gives a marker text instead of an empty
// selection.
std::string NativeSelectedText(const TEdit& edit) {
  auto* line = qobject_cast<QLineEdit*>(QtWidget(edit.Native()));
  return line != nullptr ? line->selectedText().toStdString() : std::string("(no native field)");
}
