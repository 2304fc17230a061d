// What the Qt form and controls share: every native control owns one Qt widget, whose keys and
// focus go to the component layer through an event filter, and Qt's reason for the layer's.
#pragma once

#include <QWidget>

#include <memory>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/widgetset.h"

class QObject;

namespace qt {

/// Qt's reason for the layer's: Qt shows a widget's focus indicator only when the focus arrived
/// by the keyboard.
Qt::FocusReason QtFocusReason(TFocusReason reason);

/// What every native control of this widget set is: the owner of one Qt widget.
class WidgetOwner {
 public:
  explicit WidgetOwner(QWidget* widget);
  WidgetOwner(const WidgetOwner&) = delete;
  WidgetOwner& operator=(const WidgetOwner&) = delete;
  virtual ~WidgetOwner();

  QWidget* Widget() const { return widget_; }
  /// The widget the control's children go in.
  QWidget* ClientWidget() const { return client_ != nullptr ? client_ : widget_; }

  /// Hands `widget`'s keys and focus to `events` (`item`: the radio item it is, else -1).
  void Watch(TNativeEvents& events, QWidget* widget, int item = -1);

 protected:
  QWidget* widget_;
  QWidget* client_ = nullptr;  // a widget inside widget_ for the children, where they need one

 private:
  std::vector<std::unique_ptr<QObject>> filters_;
};

inline TSize SizeHintOf(const QWidget& widget) {
  const QSize hint = widget.sizeHint();
  return {hint.width(), hint.height()};
}

}  // namespace qt
