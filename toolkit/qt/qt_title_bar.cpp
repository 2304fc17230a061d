// The frame a top-level window draws itself on Wayland: a title bar and a border.
#include "toolkit/qt/qt_title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTitleBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace qt {

namespace {

QStyleOptionTitleBar TitleOption(const QWidget& bar, const QWidget& window) {
  QStyleOptionTitleBar option;
  option.initFrom(&bar);
  option.icon = window.windowIcon();
  option.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  // The style draws the bar and the icon; the title is drawn over it (TitleBar::paintEvent). The
  // bar keeps the window's colour whether active or not, as the usual desktop bars do.
  option.subControls = QStyle::SC_TitleBarSysMenu;
  option.activeSubControls = QStyle::SC_None;
  option.state &= ~QStyle::State_Active;
  option.titleBarState = Qt::WindowNoState;
  return option;
}

// The border: a ring of one colour along the window's edges, above its contents.
class Border : public QWidget {
 public:
  explicit Border(QWidget* window) : QWidget(window), window_(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  void Place() {
    setGeometry(window_->rect());
    const QRect outer = rect();
    const int b = TitleBar::kBorder;
    setMask(QRegion(outer).subtracted(QRegion(outer.adjusted(b, b, -b, -b))));
    raise();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPalette::ColorRole role = window_->isActiveWindow() ? QPalette::Dark : QPalette::Mid;
    painter.fillRect(rect(), palette().color(QPalette::Active, role));
  }

 private:
  QWidget* window_;
};

}  // namespace

TitleBar::TitleBar(QWidget* window, bool minimise, bool close)
    : QWidget(window), window_(window), border_(new Border(window)) {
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
  Place();
}

void TitleBar::Place() {
  const int b = kBorder;
  setGeometry(b, b, std::max(0, window_->width() - 2 * b), BarHeight());
  static_cast<Border*>(border_)->Place();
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
  // The title, dimmed while the window is not the active one.
  QStyleOptionTitleBar label = option;
  label.subControls = QStyle::SC_TitleBarLabel;
  QRect room = style()->subControlRect(QStyle::CC_TitleBar, &label, QStyle::SC_TitleBarLabel, this);
  // The style's room for the title may start under the icon: it starts a gap right of it, a
  // sixth of the bar's height (a few pixels on a bar of the usual height, more on a higher one).
  const QRect icon = style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarSysMenu, this);
  room.setLeft(std::max(room.left(), icon.right() + 1 + height() / 6));
  room.setRight(std::min(room.right(), ButtonsLeft() - 4));
  const QPalette::ColorGroup group = window_->isActiveWindow() ? QPalette::Active : QPalette::Disabled;
  painter.setPen(palette().color(group, QPalette::WindowText));
  const QString title = fontMetrics().elidedText(window_->windowTitle(), Qt::ElideRight, room.width());
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
}

int TitleBar::ButtonsLeft() const {
  int left = width();
  for (QToolButton* button : {close_, minimise_})
    if (button != nullptr) left = std::min(left, button->x());
  return left;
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
        update();
        break;
      case QEvent::ActivationChange:
        update();
        border_->update();
        break;
      case QEvent::Resize:
        Place();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool DrawsOwnTitleBar() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

TitleBar* DrawOwnFrame(QWidget* window, bool minimise, bool close) {
  window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
  auto* bar = new TitleBar(window, minimise, close);
  window->setContentsMargins(bar->FrameMargins());
  return bar;
}

}  // namespace qt
