// The Qt form: a plain top-level widget made at its place with its title, frame and fixed size
// before it is shown. Its close request, its activation and a maximised or full-screen state the
// window manager gave it go to the layer; where Qt draws no frame of its own for a window that keeps its size
// (Wayland), it draws one itself (qt_title_bar.cpp).
#include <QAccessibleWidget>
#include <QCloseEvent>

#include <memory>

#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_window.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/qt_title_bar.h"

namespace qt {

namespace {

constexpr Qt::WindowStates kGrown = Qt::WindowMaximized | Qt::WindowFullScreen;

// The window's own events: closing it stays with the layer, and its activation and a state that
// grows it are reported.
class FormWidget : public QWidget {
 public:
  explicit FormWidget(TNativeFormEvents& events) : events_(events) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The window itself stays; closing the main form ends the loop, and shutdown frees it.
    event->ignore();
    events_.NativeCloseRequested();
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::WindowStateChange && (windowState() & kGrown) != 0) events_.NativeGrown();
    QWidget::changeEvent(event);
    // Qt gives the focus back to the widget that had it as well; the layer decides which.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) events_.NativeActivated();
  }

 private:
  TNativeFormEvents& events_;
};

class QtForm : public TNativeForm, public WidgetOwner {
 public:
  QtForm(const TFormState& state, TNativeFormEvents& events)
      : WidgetOwner(new FormWidget(events)), sizeable_(state.Frame.Sizeable) {
    const TWindowFrame& frame = state.Frame;
    if (!sizeable_ && DrawsOwnTitleBar()) {
      // The client area lies within a frame of our own, whose title bar offers no maximise.
      title_bar_ = DrawOwnFrame(widget_, frame.Minimize, frame.SystemMenu);
      client_ = new QWidget(widget_);
    } else {
      Qt::WindowFlags flags = Qt::Window;
      if (!frame.TitleBar) flags |= Qt::FramelessWindowHint;
      else flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (frame.ToolWindow) flags |= Qt::Tool;
      if (frame.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (frame.Minimize) flags |= Qt::WindowMinimizeButtonHint;
      if (frame.Maximize) flags |= Qt::WindowMaximizeButtonHint;
      widget_->setWindowFlags(flags);
    }
    SetText(state.Text);
    SetBounds(state.Bounds);
  }
  void SetBounds(const TRect& r) override {
    // The client area goes exactly where the definition puts it; the frame lies outside.
    const QMargins frame = title_bar_ != nullptr ? title_bar_->FrameMargins() : QMargins();
    const QSize outer(r.Width + frame.left() + frame.right(), r.Height + frame.top() + frame.bottom());
    widget_->setGeometry(r.Left, r.Top, outer.width(), outer.height());
    if (!sizeable_) widget_->setFixedSize(outer);
    if (title_bar_ != nullptr) {
      title_bar_->Place();
      client_->setGeometry(frame.left(), frame.top(), r.Width, r.Height);
    }
  }
  void SetVisible(bool visible) override { widget_->setVisible(visible); }
  TSize PreferredSize() const override { return SizeHintOf(*widget_); }
  void SetText(const std::string& text) override { widget_->setWindowTitle(ToQString(text)); }
  std::string GetText() const override { return ToStdString(widget_->windowTitle()); }
  void SetFocus(TFocusReason) override {
    widget_->activateWindow();
    widget_->raise();
  }
  // A window without an icon of its own shows the application's (QApplication::windowIcon)
  // by itself, and follows it when it changes.
  void ShowApplicationIcon() override {}
  void TakeBackNormalState() override {
    // After the change has been taken in: the request to undo it goes to the window manager.
    QWidget* window = widget_;
    QMetaObject::invokeMethod(
        window, [window] { window->setWindowState(window->windowState() & ~kGrown); }, Qt::QueuedConnection);
  }

 private:
  bool sizeable_;
  TitleBar* title_bar_ = nullptr;  // only where the window draws its own
};

}  // namespace

// The main window presents itself to assistive technology as a window (a frame), not as a plain
// area within one.
QAccessibleInterface* AccessibleForm(const QString&, QObject* object) {
  auto* form = dynamic_cast<FormWidget*>(object);
  return form != nullptr ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

std::unique_ptr<TNativeForm> MakeForm(const TFormState& state, TNativeFormEvents& events) {
  return std::make_unique<QtForm>(state, events);
}

}  // namespace qt
