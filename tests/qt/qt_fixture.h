// A fresh main window on the real Qt widget set for each test (its native part; the layer's part
// is tests/window/main_window.h), the window driver of the shared behaviour tests, and a watcher
// that answers the error box the way a user would.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include "tests/password_check.h"
#include "tests/window/main_window.h"
#include "toolkit/application.h"
#include "ui/main_window.h"

class QWidget;
class QWindow;

/// A test with a fresh main window (OpenMainWindow) and helpers that reach its native widgets.
class QtWindowTest : public MainWindowTest {
 protected:
  QWidget* Native(const TControl& control) const;
  QWidget* Item(int index) const;
  /// The native widget that holds the keyboard focus now.
  QWidget* FocusWidget() const;
  /// Presses and releases a key on the widget with the focus.
  void Key(int qt_key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void ClickButton();
  void ChooseItem(int index);
  std::string EditText() const { return Form1->Edit1->Text(); }
};

/// Runs xclip on an X11 selection (`xclip -selection <selection>` and `arguments`, fed `input`
/// when given) while this program's loop keeps running, since this program may be the one
/// serving it. The exit code and what xclip printed.
std::pair<int, QByteArray> Xclip(const QStringList& arguments, const QByteArray& input = {},
                                 const QString& selection = QStringLiteral("clipboard"));

/// Answers every error box that opens with `answer`, recording what each showed.
class BoxWatcher {
 public:
  struct Box {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button;
    const QWindow* transient_parent;  // the window it belongs to, as Qt gave it to the window system
    bool modal;                       // the windows it blocks take no input while it is open
  };
  explicit BoxWatcher(QMessageBox::StandardButton answer);
  std::vector<Box> boxes;
  /// Runs while a box is open, before it is answered; a box it closed is not answered again.
  std::function<void()> while_open;

 private:
  QTimer timer_;
};
