// The frame a top-level window draws itself on Wayland, where the compositor may leave it to the
// program: a title bar with the window's icon and title and only the frame buttons the window
// asks for, and a one-pixel border around the whole window.
#pragma once

#include <QStyle>
#include <QWidget>

class QToolButton;

namespace qt {

class TitleBar : public QWidget {
 public:
  /// The width of the border around the window, in pixels.
  static constexpr int kBorder = 1;

  /// A bar across the top of `window` (a frameless top-level widget) with a minimise button when
  /// `minimise` is set and a close button when `close` is set, and a border around the window.
  /// It offers no way to maximise. The bar and the border keep their places as the window's size
  /// changes; the window's contents go within its contents margins (FrameMargins).
  TitleBar(QWidget* window, bool minimise, bool close);

  /// The height the style gives a window's title bar.
  int BarHeight() const;
  /// What the frame takes from each edge of the window.
  QMargins FrameMargins() const { return {kBorder, kBorder + BarHeight(), kBorder, kBorder}; }
  /// Puts the bar and the border where the window's size has them.
  void Place();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddButton(QStyle::StandardPixmap icon, const QString& name);
  /// Where the leftmost frame button starts (the bar's width when it has none).
  int ButtonsLeft() const;

  QWidget* window_;
  QWidget* border_;
  QToolButton* minimise_ = nullptr;
  QToolButton* close_ = nullptr;
};

/// Whether top-level windows draw their own frame (DrawOwnFrame): on Wayland, where Qt's own
/// bar offers to maximise whatever the window's flags say, and the compositor ends a window that
/// then keeps its size.
bool DrawsOwnTitleBar();

/// Gives the top-level widget `window` a frame of its own (a TitleBar) in place of the one Qt
/// would draw: makes it frameless and puts its contents (its layout) within the frame.
TitleBar* DrawOwnFrame(QWidget* window, bool minimise, bool close);

}  // namespace qt
