// What the password field tells IBus on X11, seen on the input-method bus itself: run with a real
// ibus-daemon and an engine that asks every client for the text around its caret
// (tests/qt/with_ibus.sh), this test watches every message on the daemon's bus (dbus-monitor)
// while the field takes the focus, its caret moves and keys typed on the X server reach it. No
// message carries the password, while a control field's own text goes out in the same run, which
// shows that the engine asked and the client answered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <cstdlib>
#include <string>

#include "tests/qt/qt_fixture.h"
#include "toolkit/text_utils.h"

namespace {

class IbusInputMethodTest : public QtWindowTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const char* address = std::getenv("IBUS_ADDRESS");
    ASSERT_NE(address, nullptr) << "no IBus daemon: run under tests/qt/with_ibus.sh";
    // Every message on the daemon's bus from now on, read into this process only.
    monitor_.start(QStringLiteral("dbus-monitor"), {QStringLiteral("--address"), QString::fromLocal8Bit(address)});
    ASSERT_TRUE(monitor_.waitForStarted());
    // It prints only what passes, so a known call (`ibus engine` asks for the global engine)
    // shows once it watches.
    bool watching = false;
    for (int attempt = 0; attempt < 10 && !watching; ++attempt) {
      QProcess ask;
      ask.start(QStringLiteral("ibus"), {QStringLiteral("engine")});
      ask.waitForFinished();
      watching = QTest::qWaitFor([this] { return Watched().find("GlobalEngine") != std::string::npos; }, 1000);
    }
    ASSERT_TRUE(watching) << "dbus-monitor showed no call on the daemon's bus";
    QtWindowTest::SetUp();
  }
  void TearDown() override {
    QtWindowTest::TearDown();
    monitor_.kill();
    monitor_.waitForFinished();
    std::fill(watched_.begin(), watched_.end(), '\0');
  }

  /// What the bus carried so far, as dbus-monitor printed it.
  const std::string& Watched() {
    monitor_.waitForReadyRead(0);
    QByteArray more = monitor_.readAllStandardOutput();
    watched_.append(more.constData(), static_cast<std::size_t>(more.size()));
    std::fill(more.begin(), more.end(), '\0');
    return watched_;
  }

  /// Keys typed on the X server (xdotool, to the window with the input focus).
  static void TypeOnTheServer(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
  }

 private:
  QProcess monitor_;
  std::string watched_;
};

TEST_F(IbusInputMethodTest, NoMessageCarriesThePasswordWhileAControlFieldsTextGoesOut) {
  QWidget* field = Native(*Form1->Edit1);
  QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
  ChooseItem(2);  // 16 to 24 characters: no other text on the bus holds one by chance
  ClickButton();
  std::string password = EditText();
  ASSERT_TRUE(IsPassword(password, 16, 24));
  // The focus back into the field by a click, its caret moved by End, and keys typed on the X
  // server, through whatever input method the field takes: they still type.
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(QApplication::focusWidget(), field);
  QTest::keyClick(field, Qt::Key_End);
  TypeOnTheServer({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("ab12")});
  TypeOnTheServer({QStringLiteral("key"), QStringLiteral("BackSpace")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return EditText() == password + "ab1"; }, 10000))
      << "the keys typed did not reach the field as typed";

  // The control: a plain field in a window of its own, active, its caret moved.
  const std::string control_text = "kontrol 4711 tekst";
  QLineEdit control;
  control.setText(QString::fromStdString(control_text));
  control.show();
  control.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&control));
  control.setFocus();
  QTest::keyClick(&control, Qt::Key_End);
  QTest::keyClick(&control, Qt::Key_Home);
  const bool live = QTest::qWaitFor([&] { return Watched().find(control_text) != std::string::npos; }, 10000);
  EXPECT_TRUE(live) << "the control field's text never went out: the engine did not ask, or the client did not answer";

  const std::string& watched = Watched();
  const auto at = watched.find(password);
  // The message that carried it, up to the password.
  auto message = at != std::string::npos ? watched.rfind("\nmethod call", at) : 0;
  if (message == std::string::npos) message = 0;
  EXPECT_EQ(at, std::string::npos) << "a message carried the password:" << watched.substr(message, at - message)
                                   << "<the password>";
  WipeString(password);
}

}  // namespace
