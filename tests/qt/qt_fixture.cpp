// A fresh main window on the real Qt widget set for each test, and its driver.
#include "tests/qt/qt_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <cstdlib>

#include "tests/window/window_driver.h"
#include "toolkit/edit.h"
#include "tests/qt/native_access.h"

void QtWindowTest::SetUpTestSuite() {
  if (!Application->Initialized()) Application->Initialize();
}

void QtWindowTest::SetUp() { OpenMainWindow(); }

void QtWindowTest::TearDown() { CloseMainWindow(); }

void OpenMainWindow() {
  if (!Application->Initialized()) Application->Initialize();
  Application->CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  ASSERT_EQ(Application->MainForm(), Form1);
  Form1->Show();
  QWidget* window = QtWidget(Form1->Native());
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  // A Wayland client cannot make its window active; there it is enough that it shows.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  else ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

void CloseMainWindow() {
  unsetenv("KVIRLIND_GETRANDOM_FAULT");  // the system's sound source again (tests/tools/getrandom_fault.cpp)
  delete Form1;
  Form1 = nullptr;
  QCoreApplication::processEvents();
}

QWidget* QtWindowTest::Native(const TControl& control) const { return QtWidget(control.Native()); }
QWidget* QtWindowTest::Item(int index) const { return QtRadioItem(Form1->RadioGroup1->NativeGroup(), index); }
QWidget* QtWindowTest::FocusWidget() const { return QApplication::focusWidget(); }

void QtWindowTest::Key(int qt_key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = FocusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, static_cast<Qt::Key>(qt_key), modifiers);
}

void QtWindowTest::ClickButton() { QTest::mouseClick(Native(*Form1->Button1), Qt::LeftButton); }

void QtWindowTest::ChooseItem(int index) { QTest::mouseClick(Item(index), Qt::LeftButton); }

BoxWatcher::BoxWatcher(QMessageBox::StandardButton answer) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     box->standardButton(box->defaultButton()), box->windowHandle()->transientParent()});
    // What runs while the box is open may wait for events; this box is not to be seen again.
    timer_.stop();
    if (while_open) while_open();
    if (box->isVisible()) box->button(answer)->click();  // unless while_open answered it
    timer_.start();
  });
  timer_.start();
}

std::pair<int, QByteArray> Xclip(const QStringList& arguments, const QByteArray& input, const QString& selection) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"), QStringList{QStringLiteral("-selection"), selection} + arguments);
  if (!input.isNull()) {
    xclip.write(input);
    xclip.closeWriteChannel();
  }
  const bool done = QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
  EXPECT_TRUE(done) << "xclip did not finish";
  EXPECT_EQ(xclip.exitStatus(), QProcess::NormalExit) << "xclip could not run";
  return {xclip.exitCode(), xclip.readAllStandardOutput()};
}

namespace window {
namespace {

Qt::Key QtKey(Key key, Modifiers modifiers) {
  switch (key) {
    case Key::Tab:
      return modifiers.shift ? Qt::Key_Backtab : Qt::Key_Tab;  // as Qt reports Shift+Tab
    case Key::Enter:
      return Qt::Key_Return;
    case Key::Escape:
      return Qt::Key_Escape;
    case Key::Space:
      return Qt::Key_Space;
    case Key::Left:
      return Qt::Key_Left;
    case Key::Right:
      return Qt::Key_Right;
    case Key::Up:
      return Qt::Key_Up;
    case Key::Down:
      return Qt::Key_Down;
    case Key::Backspace:
      return Qt::Key_Backspace;
    case Key::Home:
      return Qt::Key_Home;
    case Key::End:
      return Qt::Key_End;
  }
  return Qt::Key_unknown;
}

Qt::KeyboardModifiers QtModifiers(Modifiers modifiers) {
  Qt::KeyboardModifiers result;
  if (modifiers.shift) result |= Qt::ShiftModifier;
  if (modifiers.ctrl) result |= Qt::ControlModifier;
  return result;
}

/// The main window on Qt. On X11 (xcb) the clipboard is the display's, written and read by
/// xclip as another program; the offscreen platform shares its clipboard with no other process,
/// so there it is read and written in this one.
class QtWindowDriver : public WindowDriver {
 public:
  ~QtWindowDriver() override {
    if (opened_) CloseMainWindow();
  }

  void Open() override {
    opened_ = true;
    OpenMainWindow();
  }

  void Focus(Stop stop) override {
    QWidget* widget = Widget(stop);
    ASSERT_NE(widget, nullptr) << StopName(stop);
    widget->setFocus();
  }

  Stop Focused() override {
    QWidget* focus = QApplication::focusWidget();
    for (Stop stop : {Stop::Field, Stop::Button, Stop::Box, Stop::Item0, Stop::Item1, Stop::Item2})
      if (focus != nullptr && focus == Widget(stop)) return stop;
    return Stop::Elsewhere;
  }

  void Press(Key key, Modifiers modifiers) override {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyPress(target, QtKey(key, modifiers), QtModifiers(modifiers));
  }

  void Release(Key key, Modifiers modifiers) override {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyRelease(target, QtKey(key, modifiers), QtModifiers(modifiers));
  }

  void ClickButton() override { QTest::mouseClick(Widget(Stop::Button), Qt::LeftButton); }
  void ClickBox() override { QTest::mouseClick(Widget(Stop::Box), Qt::LeftButton, {}, QPoint(5, 5)); }
  void ChooseItem(int index) override { QTest::mouseClick(Widget(ItemStop(index)), Qt::LeftButton); }

  void Type(const std::string& text) override {
    QWidget* field = Widget(Stop::Field);
    field->setFocus();
    QTest::keyClicks(field, QString::fromStdString(text));
  }

  void SwitchAwayAndBack() override {
    QWidget* window = QtWidget(Form1->Native());
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
      GTEST_SKIP() << "a Wayland client cannot activate a window";
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(20, 20, 120, 80);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other)) << "the other window took no activation";
    ASSERT_FALSE(window->isActiveWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the main window took no activation";
    QCoreApplication::processEvents();
  }

  std::vector<ErrorBoxShown> ErrorBoxesWhile(const std::function<void()>& action) override {
    BoxWatcher watcher(QMessageBox::Ok);
    action();
    QWidget* window = QtWidget(Form1->Native());
    window->activateWindow();
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << "the main window took no activation";
    }
    std::vector<ErrorBoxShown> shown;
    for (const auto& box : watcher.boxes) shown.push_back({box.title.toStdString(), box.text.toStdString()});
    return shown;
  }

  std::string FieldText() override { return Field()->text().toStdString(); }
  std::string FieldSelection() override { return Field()->selectedText().toStdString(); }
  bool BoxTicked() override { return qobject_cast<QCheckBox*>(Widget(Stop::Box))->isChecked(); }

  int ChosenItem() override {
    for (int i = 0; i < 3; ++i)
      if (QtRadioItem(Form1->RadioGroup1->NativeGroup(), i)->isChecked()) return i;
    return -1;
  }

  bool WindowShown() override { return QtWidget(Form1->Native())->isVisible(); }

  bool InputMethodReachesField() override {
    // The query Qt's IBus and Wayland plugins send to the focused widget, with what they read.
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImSurroundingText | Qt::ImCurrentSelection);
    QCoreApplication::sendEvent(Widget(Stop::Field), &query);
    return query.value(Qt::ImEnabled).toBool() || !query.value(Qt::ImSurroundingText).toString().isEmpty() ||
           !query.value(Qt::ImCurrentSelection).toString().isEmpty();
  }

  std::string ShownText(const TEdit& field) override {
    auto* line = qobject_cast<QLineEdit*>(QtWidget(field.Native()));
    EXPECT_NE(line, nullptr) << "the field has no native line edit";
    return line != nullptr ? line->displayText().toStdString() : std::string();
  }

  void PutOnClipboard(const std::string& text) override {
    if (!OnX11()) {
      QGuiApplication::clipboard()->setText(QString::fromStdString(text));
      return;
    }
    // xclip goes on serving the text from a process of its own until someone replaces it.
    Xclip({QStringLiteral("-i")}, QByteArray::fromStdString(text));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PastedElsewhere() == text; }, 5000));
  }

  std::optional<std::string> PastedElsewhere() override {
    if (!OnX11()) {
      const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
      if (mime == nullptr || !mime->hasText()) return std::nullopt;
      return mime->text().toStdString();
    }
    auto [code, output] = Xclip({QStringLiteral("-o")});
    if (code != 0) return std::nullopt;
    return output.toStdString();
  }

 private:
  static bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

  static QWidget* Widget(Stop stop) {
    switch (stop) {
      case Stop::Field:
        return QtWidget(Form1->Edit1->Native());
      case Stop::Button:
        return QtWidget(Form1->Button1->Native());
      case Stop::Box:
        return QtWidget(Form1->CheckBox1->Native());
      case Stop::Item0:
      case Stop::Item1:
      case Stop::Item2:
        return QtRadioItem(Form1->RadioGroup1->NativeGroup(), static_cast<int>(stop) - static_cast<int>(Stop::Item0));
      case Stop::Elsewhere:
        break;
    }
    return nullptr;
  }

  static QLineEdit* Field() { return qobject_cast<QLineEdit*>(Widget(Stop::Field)); }

  bool opened_ = false;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() { return std::make_unique<QtWindowDriver>(); }

}  // namespace window
