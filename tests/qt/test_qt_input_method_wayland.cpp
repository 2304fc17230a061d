// What the password field tells a Wayland input method, seen from the client's side under a real
// compositor (weston, whose own input method takes text-input v1; tests/tools/with_weston.sh):
// this program's protocol requests, logged by libwayland (WAYLAND_DEBUG=client) into memory, hold
// no password once the field has the focus again, while in the same run a control field's own
// text goes out, which shows that the text-input protocol was live.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <string>

#include "tests/qt/qt_fixture.h"
#include "toolkit/text_utils.h"

namespace {

// The descriptor the client's protocol log goes to: a file in memory, so that no password that
// may leak reaches a disk.
int g_log = -1;

std::string ProtocolLog() {
  struct stat status {};
  if (fstat(g_log, &status) != 0) return {};
  std::string log(static_cast<std::size_t>(status.st_size), '\0');
  const ssize_t got = pread(g_log, log.data(), log.size(), 0);
  log.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return log;
}

// The lines of `log` that hold `secret`, with it blanked out, for a failure message.
std::string LinesHolding(const std::string& log, const std::string& secret) {
  std::string lines;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    if (const auto at = line.find(secret); at != std::string::npos) {
      line.replace(at, secret.size(), "<the password>");
      lines += line + "\n";
    }
    start = end + 1;
  }
  return lines;
}

bool HasKeyboardFocus(QWidget* window) {
  return QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 10000);
}

using WaylandInputMethodTest = QtWindowTest;

TEST_F(WaylandInputMethodTest, NoRequestCarriesThePasswordWhileAControlFieldsTextGoesOut) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
  // weston gives the keyboard focus to each window it maps.
  ASSERT_TRUE(HasKeyboardFocus(Native(*Form1))) << "the main window did not get the keyboard focus";
  QWidget* field = Native(*Form1->Edit1);
  QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
  ChooseItem(2);  // 16 to 24 characters: no other text of the log holds one by chance
  ClickButton();
  std::string password = EditText();
  ASSERT_TRUE(IsPassword(password, 16, 24));
  // The focus back into the field, as Shift+Tab gives it, and its caret moved, as End does.
  Native(*Form1->Button1)->setFocus(Qt::TabFocusReason);
  field->setFocus(Qt::BacktabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), field);
  QTest::keyClick(field, Qt::Key_End);
  QTest::keyClick(field, Qt::Key_Home);

  // The control: a plain field in a window of its own, which weston then focuses.
  const std::string control_text = "kontrol 4711 tekst";
  QLineEdit control;
  control.setText(QString::fromStdString(control_text));
  control.show();
  ASSERT_TRUE(HasKeyboardFocus(&control)) << "the control window did not get the keyboard focus";
  control.setFocus();
  QTest::keyClick(&control, Qt::Key_End);
  const bool live = QTest::qWaitFor([&] { return ProtocolLog().find(control_text) != std::string::npos; }, 10000);
  EXPECT_TRUE(live) << "the control field's text never went out: the text-input protocol was not live";

  const std::string log = ProtocolLog();
  EXPECT_EQ(log.find(password), std::string::npos) << "requests that carried the password:\n"
                                                   << LinesHolding(log, password);
  WipeString(password);
}

// Standard error as the test started, for Qt's own messages: a fatal one (the compositor's
// connection broken, say) would otherwise end in the protocol log, unseen.
int g_stderr = -1;

void ToTestOutput(QtMsgType, const QMessageLogContext&, const QString& message) {
  const QByteArray line = message.toLocal8Bit() + '\n';
  if (g_stderr >= 0 && write(g_stderr, line.constData(), static_cast<std::size_t>(line.size())) < 0) return;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the application connects to the compositor: libwayland reads the variable then, and
  // writes its log to standard error.
  g_stderr = dup(STDERR_FILENO);
  qInstallMessageHandler(ToTestOutput);
  g_log = memfd_create("wayland-protocol-log", MFD_CLOEXEC);
  if (g_log < 0 || dup2(g_log, STDERR_FILENO) < 0) return 2;
  setenv("WAYLAND_DEBUG", "client", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
