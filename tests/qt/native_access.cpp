// The Qt widgets behind the layer's native controls, for the tests (never in a program).
#include "tests/qt/native_access.h"

#include <QRadioButton>

#include "toolkit/qt/qt_window.h"

QWidget* QtWidget(const TNativeControl* native) {
  auto* owner = dynamic_cast<const qt::WidgetOwner*>(native);
  return owner != nullptr ? owner->Widget() : nullptr;
}

QRadioButton* QtRadioItem(const TNativeRadioGroup* group, int index) {
  // The group's radio buttons, in the order of its items.
  auto* owner = dynamic_cast<const qt::WidgetOwner*>(group);
  if (owner == nullptr || index < 0) return nullptr;
  const auto items = owner->Widget()->findChildren<QRadioButton*>();
  return index < items.size() ? items[index] : nullptr;
}
