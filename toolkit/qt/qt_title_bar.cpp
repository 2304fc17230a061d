// The title bar a fixed-size window draws itself on Wayland.
#include "toolkit/qt/qt_title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTitleBar>
#include <QToolButton>
#include <QWindow>

namespace {

QStyleOptionTitleBar TitleOption(const QWidget& bar, const QWidget& window) {
  QStyleOptionTitleBar option;
  option.initFrom(&bar);
  option.text = window.windowTitle();
  option.icon = window.windowIcon();
  option.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  option.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarSysMenu;
  option.activeSubControls = QStyle::SC_None;
  if (window.isActiveWindow()) {
    option.state |= QStyle::State_Active;
    option.titleBarState = Qt::WindowActive;
  } else {
    option.state &= ~QStyle::State_Active;
    option.titleBarState = Qt::WindowNoState;
  }
  return option;
}

}  // namespace

TitleBar::TitleBar(QWidget* window, bool minimise, bool close) : QWidget(window), window_(window) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The bar is no stop of the keyboard's round through the window.
  setFocusPolicy(Qt::NoFocus);
  if (minimise) {
    minimise_ = AddButton(QStyle::SP_TitleBarMinButton, QStringLiteral("Свернуть"));
    connect(minimise_, &QToolButton::clicked, window_, &QWidget::showMinimized);
  }
  if (close) {
    close_ = AddButton(QStyle::SP_TitleBarCloseButton, QStringLiteral("Закрыть"));
    connect(close_, &QToolButton::clicked, window_, &QWidget::close);
  }
  window_->installEventFilter(this);
  resize(window_->width(), BarHeight());
}

QToolButton* TitleBar::AddButton(QStyle::StandardPixmap icon, const QString& name) {
  auto* button = new QToolButton(this);
  button->setIcon(style()->standardIcon(icon, nullptr, this));
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAccessibleName(name);
  button->setToolTip(name);
  return button;
}

int TitleBar::BarHeight() const {
  const QStyleOptionTitleBar option = TitleOption(*this, *window_);
  return style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, this);
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The style may round the bar's corners; what it leaves is the window's colour.
  painter.fillRect(rect(), palette().window());
  const QStyleOptionTitleBar option = TitleOption(*this, *window_);
  style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
}

void TitleBar::resizeEvent(QResizeEvent*) {
  // Square buttons at the right end, close last.
  const int side = height() - 4;
  int right = width() - 2;
  for (QToolButton* button : {close_, minimise_}) {
    if (button == nullptr) continue;
    right -= side;
    button->setGeometry(right, 2, side, side);
    right -= 2;
  }
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  // A drag on the bar moves the window; the compositor does the moving.
  if (event->button() == Qt::LeftButton && window_->windowHandle() != nullptr) {
    window_->windowHandle()->startSystemMove();
  }
  event->accept();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // Many title bars maximise on a double click; this window keeps its size.
  event->accept();
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      case QEvent::WindowTitleChange:
      case QEvent::WindowIconChange:
      case QEvent::ActivationChange:
        update();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool DrawsOwnTitleBar() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }
