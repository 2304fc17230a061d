// What the Qt form and controls share: the owner of each control's widget, and the event filter
// that hands the widget's keys and focus to the component layer first.
#include "toolkit/qt/qt_window.h"

#include <QKeyEvent>

#include <memory>
#include <optional>

namespace qt {

namespace {

std::optional<TKey> KeyOf(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return TKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TKey::Enter;
    case Qt::Key_Escape:
      return TKey::Escape;
    case Qt::Key_Left:
      return TKey::Left;
    case Qt::Key_Right:
      return TKey::Right;
    case Qt::Key_Up:
      return TKey::Up;
    case Qt::Key_Down:
      return TKey::Down;
    default:
      return std::nullopt;
  }
}

// Hands the keys the component layer rules over to it, and reports focus.
class ControlEvents : public QObject {
 public:
  ControlEvents(TNativeEvents& events, int item) : events_(events), item_(item) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key_event = static_cast<QKeyEvent*>(event);
        const auto key = KeyOf(key_event->key());
        if (!key) break;
        const auto modifiers = key_event->modifiers();
        TShiftState shift{modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                          modifiers.testFlag(Qt::AltModifier)};
        if (key_event->key() == Qt::Key_Backtab) shift.Shift = true;
        // A held key repeats as press/release pairs; only the real release counts.
        if (key_event->isAutoRepeat() && event->type() == QEvent::KeyRelease) return true;
        return events_.NativeKey(*key, shift, event->type() == QEvent::KeyPress);
      }
      case QEvent::ShortcutOverride: {
        // Claim our keys before any shortcut sees them.
        auto* key_event = static_cast<QKeyEvent*>(event);
        if (KeyOf(key_event->key())) event->accept();
        break;
      }
      case QEvent::FocusIn:
        events_.NativeFocused(item_);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TNativeEvents& events_;
  int item_;
};

}  // namespace

Qt::FocusReason QtFocusReason(TFocusReason reason) {
  switch (reason) {
    case TFocusReason::Tab:
      return Qt::TabFocusReason;
    case TFocusReason::Backtab:
      return Qt::BacktabFocusReason;
    case TFocusReason::Activation:
      return Qt::ActiveWindowFocusReason;
    case TFocusReason::Other:
      break;
  }
  return Qt::OtherFocusReason;
}

WidgetOwner::WidgetOwner(QWidget* widget) : widget_(widget) {}
WidgetOwner::~WidgetOwner() { delete widget_; }

void WidgetOwner::Watch(TNativeEvents& events, QWidget* widget, int item) {
  filters_.push_back(std::make_unique<ControlEvents>(events, item));
  widget->installEventFilter(filters_.back().get());
}

}  // namespace qt
