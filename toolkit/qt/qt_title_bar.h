// The title bar a fixed-size window draws itself on Wayland, where the compositor may leave it to
// the program: the window's icon and title, and only the frame buttons the window asks for.
#pragma once

#include <QStyle>
#include <QWidget>

class QToolButton;

class TitleBar : public QWidget {
 public:
  /// A bar across the top of `window` (a frameless top-level widget) with a minimise button when
  /// `minimise` is set and a close button when `close` is set. It offers no way to maximise.
  TitleBar(QWidget* window, bool minimise, bool close);

  /// The height the style gives a window's title bar.
  int BarHeight() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddButton(QStyle::StandardPixmap icon, const QString& name);

  QWidget* window_;
  QToolButton* minimise_ = nullptr;
  QToolButton* close_ = nullptr;
};

/// Whether a fixed-size window draws its own title bar: on Wayland, where Qt's own bar offers to
/// maximise whatever the window's flags say, and the compositor ends a window that then keeps
/// its size.
bool DrawsOwnTitleBar();
