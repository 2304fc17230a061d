// The Qt 6 widget set: the contract (toolkit/native_application.h, native_controls.h,
// native_clipboard.h) over Qt Widgets, on X11 and Wayland.
//
// What it implements, how, and which tests keep it true:
// - Application (this file, which also creates the widget set's objects): QApplication and its
//   loop (QApplication::exec); X11 first, Wayland when no X server answers; a start-up failure
//   said in one line (keys_and_displays, program_under_xvfb).
// - Forms (qt_form.cpp): a plain top-level widget set up with its title, place, fixed size and
//   the frame the layer decided before it is shown; its activation is reported and the focus goes
//   to the control the layer names (the shared window suite); a maximised or full-screen state is
//   reported and taken back when the layer says so (window_manager); on Wayland, where Qt draws no frame a
//   fixed window can use, a frame of our own (qt_title_bar.cpp, test_qt_wayland_frame).
// - Controls (qt_controls.cpp, which also holds the controls' factory): QPushButton,
//   QLineEdit, QCheckBox, QLabel, QGroupBox with QRadioButtons, each made from its whole state
//   before it is shown; an event filter hands keys and focus to the layer first, and the focus
//   moves with the layer's reason as Qt's own (the shared window suite, test_qt_window,
//   test_qt_focus_indicator). The field masks its text for the password echo mode (FieldEcho in
//   the shared suite), keeps its selection like a native Windows field (caret_under_xvfb) and
//   wipes the texts it was given (test_qt_secrets); a field the layer says holds a secret tells
//   input methods nothing of its text (input_method_wayland_*, input_method_ibus, the shared
//   suite), offers no drag of it, and marks what it puts on PRIMARY or the clipboard by itself
//   as a secret (every way out in tests/window/secret_exits.cpp, and test_qt_clipboard_x11).
// - Error box: QMessageBox, a child of the window the layer names, on Wayland too
//   (test_qt_errors, test_qt_wayland_frame).
// - Clipboard (qt_clipboard.cpp): the text, with the password manager hint for a secret
//   (test_qt_clipboard_x11, secret_exits); at exit on X11, the hand-over to a clipboard manager,
//   bounded, so that one that never answers does not keep the process (clipboard_managers).
// - Icons (qt_icons.cpp): every image of the application icon read by Qt's image reader
//   (test_qt_icons).
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "toolkit/qt/qt_application.h"

#include "toolkit/widgetset.h"
#include "toolkit/qt/qt_clipboard.h"
#include "toolkit/qt/qt_controls.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_icons.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/qt_title_bar.h"
#include "toolkit/qt/qt_x11.h"

namespace qt {
namespace {

// Holds back what Qt reports while it starts: when it cannot start for want of a display, its
// lines would be followed by an abort; the program says so in one line of its own and ends
// with the start-up failure's exit code, having shown nothing. When Qt starts, the held lines
// go to the usual handler.
class StartupMessages {
 public:
  StartupMessages() { previous_ = qInstallMessageHandler(&StartupMessages::Hold); }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;
  ~StartupMessages() {
    qInstallMessageHandler(previous_);
    for (const auto& [type, category, text] : Held())
      qt_message_output(type, QMessageLogContext(nullptr, 0, nullptr, category.constData()), text);
    Held().clear();
  }

 private:
  struct Message {
    QtMsgType type;
    QByteArray category;
    QString text;
  };
  static std::vector<Message>& Held() {
    static std::vector<Message> held;
    return held;
  }
  static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
      const QByteArray line = WhyNoDisplay(text).toUtf8();
      std::fprintf(stderr, "Kvirlind: %s\n", line.constData());
      std::fflush(stderr);
      std::_Exit(217);
    }
    // The usual handler prints the category with the text; the rest of the context is left.
    Held().push_back({type, QByteArray(context.category != nullptr ? context.category : ""), text});
  }

  // The first held message that says `start` ... `end`: the part between (the plug-in's or the
  // display's name as Qt quotes it), or nothing.
  static std::optional<QString> HeldQuote(QLatin1String start, QLatin1Char end) {
    for (const auto& message : Held()) {
      const auto from = message.text.indexOf(start);
      if (from < 0) continue;
      const auto begin = from + start.size();
      const auto stop = message.text.indexOf(end, begin);
      return message.text.mid(begin, stop < 0 ? -1 : stop - begin);
    }
    return std::nullopt;
  }

  // What the user has to fix, in one line, from what Qt reported before giving up (`fatal`
  // lists the plug-ins there are). The names Qt quotes: a display, a plug-in.
  static QString WhyNoDisplay(const QString& fatal) {
    if (const auto plugin = HeldQuote(QLatin1String("Could not find the Qt platform plugin \""), QLatin1Char('"'))) {
      const QLatin1String list_start("Available platform plugins are: ");
      const auto at = fatal.indexOf(list_start);
      QString available = at < 0 ? QString() : fatal.mid(at + list_start.size()).trimmed();
      if (available.endsWith(QLatin1Char('.'))) available.chop(1);
      return QStringLiteral("there is no Qt platform plug-in \"%1\" (QT_QPA_PLATFORM); the available ones are: %2.")
          .arg(*plugin, available.isEmpty() ? QStringLiteral("none") : available);
    }
    const QString x_display = qEnvironmentVariable("DISPLAY");
    if (!x_display.isEmpty() && HeldQuote(QLatin1String("could not connect to display"), QLatin1Char('\n')))
      return QStringLiteral(
                 "cannot reach the X display \"%1\" (DISPLAY): it is not running, or this user may not use it.")
          .arg(x_display);
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty() && HeldQuote(QLatin1String("Failed to create wl_display"), QLatin1Char('\n')))
      return QStringLiteral("cannot reach the Wayland display \"%1\" (WAYLAND_DISPLAY): no compositor answers there.")
          .arg(wayland);
    return QStringLiteral("no display to show the window on (the Qt widget set could not start).");
  }

  QtMessageHandler previous_ = nullptr;
};

// On X11, asks the server for presses only while a key is held: by default it sends a release
// and a press for every repeat, and Qt flags the release as a repeat only when the press has
// already arrived, so a held Enter or Space would click once per repeat.
void ReportHeldKeysOnce() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) return;
  ReportHeldKeysAsPresses(x11->display());
}

// Where a Wayland session also runs an X server (XWayland), the window goes there: only X11
// places a window where its definition says. A platform the user chose themselves stands.
bool PrefersX11() {
  return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
         !qEnvironmentVariableIsEmpty("DISPLAY");
}

class QtApplication : public TNativeApplication {
 public:
  explicit QtApplication(QtClipboard& clipboard) : clipboard_(clipboard) {}
  QtApplication(const QtApplication&) = delete;
  QtApplication& operator=(const QtApplication&) = delete;
  ~QtApplication() override {
    if (app_ != nullptr) clipboard_.HandOverToManager();
    app_.reset();  // the clipboard lets go of its offer
  }

  void Init(const std::string& title) override {
    if (QApplication::instance() != nullptr) return;
    // Qt takes its start-up options from argv; the program passes only a name, never the
    // command line it was given.
    program_name_ = title.empty() ? std::string("kvirlind") : title;
    argv_[0] = program_name_.data();
    if (PrefersX11()) {
      argv_[argc_++] = platform_option_.data();
      argv_[argc_++] = x11_first_.data();
    }
    {
      const StartupMessages held;
      app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    QAccessible::installFactory(&AccessibleForm);
    ReportHeldKeysOnce();
  }
  void SetIcon(const TIcon& icon) override { QApplication::setWindowIcon(QIconOf(icon)); }
  void Run() override { QApplication::exec(); }
  void Terminate() override { QCoreApplication::quit(); }

  bool ErrorBox(const std::string& caption, const std::string& text, TNativeForm* owner) override {
    QString shown = ToQString(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));  // each carriage return starts a line
    // The box belongs to a window (its transient parent), so the window system keeps it above
    // that window and gives it the keyboard: without one, on Wayland it is a window of its own,
    // and a click on the main window leaves it behind, deaf to Escape.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Critical, ToQString(caption), shown, QMessageBox::Ok | QMessageBox::Cancel,
                        owner != nullptr ? WidgetOf(*owner) : nullptr);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Cancel);
    // As a Windows message box: a close button (the same answer as Cancel), nothing else.
    if (DrawsOwnTitleBar()) DrawOwnFrame(box, false, true);
    const bool ok = box->exec() == QMessageBox::Ok;
    delete box;  // unless its window took it along
    return ok;
  }

  std::string ProgramFileName() const override {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("kvirlind") : path.string();
  }

 private:
  std::string program_name_;
  std::string platform_option_ = "-platform";
  std::string x11_first_ = "xcb;wayland";  // X11, and Wayland should XWayland not answer
  int argc_ = 1;
  char* argv_[4] = {nullptr, nullptr, nullptr, nullptr};
  std::unique_ptr<QApplication> app_;
  QtClipboard& clipboard_;  // wipes its last text once this has let the application go (widgetset.h)
};

}  // namespace

std::unique_ptr<TNativeApplication> MakeApplication(QtClipboard& clipboard) {
  return std::make_unique<QtApplication>(clipboard);
}

}  // namespace qt

void CreateWidgetSet(TWidgetSet& set) {
  // The clipboard first: it is freed last (widgetset.h), after the application.
  auto clipboard = std::make_unique<qt::QtClipboard>();
  set.Application = qt::MakeApplication(*clipboard);
  set.Clipboard = std::move(clipboard);
  set.Controls = qt::MakeControls();
}
