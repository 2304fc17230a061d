// The Qt widgets behind the layer's native controls, for the tests (never in a program).
#include "tests/qt/native_access.h"

#include <QRadioButton>

#include "toolkit/qt/qt_title_bar.h"
#include "toolkit/qt/qt_window.h"
#include "toolkit/radio_group.h"

QWidget* QtWidget(const TNativeControl* native) {
  auto* owner = dynamic_cast<const qt::WidgetOwner*>(native);
  return owner != nullptr ? owner->Widget() : nullptr;
}

TNativeRadioGroup* NativeGroupOf(const TRadioGroup& group) {
  // A radio group's native control is the native group it asked the widget set for.
  return static_cast<TNativeRadioGroup*>(group.Native());
}

QRadioButton* QtRadioItem(const TNativeRadioGroup* group, int index) {
  // The group's radio buttons, in the order of its items.
  auto* owner = dynamic_cast<const qt::WidgetOwner*>(group);
  if (owner == nullptr || index < 0) return nullptr;
  const auto items = owner->Widget()->findChildren<QRadioButton*>();
  return index < items.size() ? items[index] : nullptr;
}

qt::TitleBar* TitleBarOf(const QWidget& window) {
  // Not findChild: TitleBar has no meta-object of its own, and would match any child widget.
  for (QObject* child : window.children())
    if (auto* bar = dynamic_cast<qt::TitleBar*>(child)) return bar;
  return nullptr;
}
