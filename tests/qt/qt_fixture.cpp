// A fresh main window on the real Qt widget set for each test, and its driver.
#include "tests/qt/qt_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <iterator>

#include "tests/window/window_driver.h"
#include "tests/qt/password_memory.h"
#include "toolkit/edit.h"
#include "tests/qt/native_access.h"
#include "tests/address_sanitizer.h"

#include <unistd.h>

#include <cstdio>

void ActivateMainWindow() {
  QWidget* window = QtWidget(Form1->Native());
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  // A Wayland client cannot make its window active; there it is enough that it shows.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  else ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << "the main window took no activation";
}

void CloseMainWindow() {
  unsetenv("KVIRLIND_GETRANDOM_FAULT");  // the system's sound source again (tests/tools/getrandom_fault.cpp)
  FreeMainWindow();
  QCoreApplication::processEvents();
}

QWidget* QtWindowTest::Native(const TControl& control) const { return QtWidget(control.Native()); }
QWidget* QtWindowTest::Item(int index) const { return QtRadioItem(NativeGroupOf(*Form1->RadioGroup1), index); }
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
                     box->standardButton(box->defaultButton()), box->windowHandle()->transientParent(),
                     box->isModal()});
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
    case Key::Insert:
      return Qt::Key_Insert;
    case Key::Delete:
      return Qt::Key_Delete;
    case Key::C:
      return Qt::Key_C;
    case Key::V:
      return Qt::Key_V;
    case Key::X:
      return Qt::Key_X;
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
  void Focus(Stop stop) override {
    QWidget* widget = Widget(stop);
    ASSERT_NE(widget, nullptr) << StopName(stop);
    widget->setFocus();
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

  void ChooseFromFieldMenu(MenuEntry entry) override {
    // The event the window system sends for the Menu key, at the field's middle.
    QWidget* field = Widget(Stop::Field);
    const QPoint middle = field->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, middle, field->mapToGlobal(middle));
    QCoreApplication::sendEvent(field, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu opened";
    // The entry whose text ends with its key, as QLineEdit writes it (Qt 6.4 names its actions
    // no other way).
    const QKeySequence key(entry == MenuEntry::Copy ? QKeySequence::Copy : QKeySequence::Cut);
    const QString ending = QLatin1Char('\t') + key.toString(QKeySequence::NativeText);
    QAction* action = nullptr;
    for (QAction* candidate : menu->actions())
      if (candidate->text().endsWith(ending)) action = candidate;
    if (action == nullptr || !action->isEnabled()) {
      menu->close();
      FAIL() << "the context menu has no enabled entry for " << key.toString().toStdString();
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QCoreApplication::processEvents();
  }

  void SelectFieldWithMouse() override {
    QWidget* field = Widget(Stop::Field);
    const int middle = field->height() / 2;
    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(1, middle));
    QTest::mouseMove(field, QPoint(field->width() - 2, middle));
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(field->width() - 2, middle));
  }

  void DragFromFieldSelection() override {
    QLineEdit* field = Field();
    const int middle = field->height() / 2;
    // Where the selected text's middle character begins.
    const int half = static_cast<int>(field->selectedText().size() / 2);
    int x = 0;
    while (x < field->width() && field->cursorPositionAt(QPoint(x, middle)) < half) ++x;
    // A drag the field starts runs its own loop until a drop: cancelled at once, so that the row
    // fails rather than waits.
    QTimer cancel;
    cancel.setInterval(20);
    QObject::connect(&cancel, &QTimer::timeout, [] { QDrag::cancel(); });
    cancel.start();
    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(x, middle));
    const int step = QApplication::startDragDistance() + 1;
    for (int to = x - step; to > -4 * step; to -= step) QTest::mouseMove(field, QPoint(to, middle));
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(-4 * step, middle));
    QCoreApplication::processEvents();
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
    ActivateMainWindow();
    QCoreApplication::processEvents();
  }

  // getrandom(2) of tests/tools/getrandom_fault.cpp, which a test program that breaks the source
  // links before the C library's, reads its mode at each call.
  std::vector<SourceFailure> SourceFailures() override {
    return {
        {"getrandom(2) fails with EIO", "The secure random source gave no data: Input/output error"},
        {"getrandom(2) fails with ENOSYS", "The secure random source gave no data: Function not implemented"},
        {"getrandom(2) answers no bytes", "The secure random source gave no data: no whole word after 64 requests"}};
  }
  void BreakRandomSource(std::size_t index) override {
    static const char* const modes[] = {"eio", "enosys", "zero"};
    ASSERT_LT(index, std::size(modes));
    setenv("KVIRLIND_GETRANDOM_FAULT", modes[index], 1);
  }
  void MakeRandomSourceRepeat() override { setenv("KVIRLIND_GETRANDOM_FAULT", "constant", 1); }
  void RepairRandomSource() override { unsetenv("KVIRLIND_GETRANDOM_FAULT"); }

  std::string ProgramName() override {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
  }

  FrameOffer Frame() override {
    // As the window system is told on X11 (on Wayland the window draws a frame of its own:
    // tests/qt/test_qt_wayland_frame.cpp). A window that keeps one size is not resized.
    QWidget* window = QtWidget(Form1->Native());
    const Qt::WindowFlags flags = window->windowFlags();
    const bool title = !flags.testFlag(Qt::FramelessWindowHint) &&
                       (flags.testFlag(Qt::WindowTitleHint) || !flags.testFlag(Qt::CustomizeWindowHint));
    const bool one_size = window->minimumSize() == window->maximumSize() && window->minimumSize() == window->size();
    return {title, flags.testFlag(Qt::WindowCloseButtonHint), flags.testFlag(Qt::WindowMinimizeButtonHint),
            flags.testFlag(Qt::WindowMaximizeButtonHint), !one_size};
  }

  std::size_t FieldLength() override { return static_cast<std::size_t>(Field()->text().size()); }
  void NoteFieldText() override { memory_.Note(*Field()); }
  PasswordCopies SearchWhileShown() override { return memory_.WhileShown(); }
  PasswordCopies SearchAfterReplaced() override { return memory_.AfterReplaced(); }
  PasswordCopies SearchAfterFieldWent() override { return memory_.AfterFieldWent(); }

  std::string FieldText() override { return Field()->text().toStdString(); }
  bool BoxTicked() override { return qobject_cast<QCheckBox*>(Widget(Stop::Box))->isChecked(); }
  bool WindowShown() override { return QtWidget(Form1->Native())->isVisible(); }

  std::string SelectedText(const TEdit& field) override {
    auto* line = qobject_cast<QLineEdit*>(QtWidget(field.Native()));
    EXPECT_NE(line, nullptr) << "the field has no native line edit";
    return line != nullptr ? line->selectedText().toStdString() : std::string();
  }

  TRect ClientArea() override { return Rect(QtWidget(Form1->Native())->geometry()); }
  std::string WindowTitle() override { return QtWidget(Form1->Native())->windowTitle().toStdString(); }
  TRect Bounds(const TControl& control) override { return Rect(QtWidget(control.Native())->geometry()); }
  TRect GroupInside() override { return Rect(QtWidget(Form1->RadioGroup1->Native())->contentsRect()); }
  TRect ItemBounds(int index) override { return Rect(Widget(ItemStop(index))->geometry()); }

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

  void PutOnClipboard(const std::string& text, Selection selection) override {
    if (!OnX11()) {
      QGuiApplication::clipboard()->setText(QString::fromStdString(text), Mode(selection));
      return;
    }
    // xclip goes on serving the text from a process of its own until someone replaces it.
    Xclip({QStringLiteral("-i")}, QByteArray::fromStdString(text), XclipName(selection));
    EXPECT_TRUE(QTest::qWaitFor([&] { return PastedElsewhere(selection) == text; }, 5000));
  }

  std::optional<std::string> PastedElsewhere(Selection selection) override {
    if (!OnX11()) {
      const QMimeData* mime = QGuiApplication::clipboard()->mimeData(Mode(selection));
      if (mime == nullptr || !mime->hasText()) return std::nullopt;
      return mime->text().toStdString();
    }
    auto [code, output] = Xclip({QStringLiteral("-o")}, {}, XclipName(selection));
    if (code != 0) return std::nullopt;
    return output.toStdString();
  }

  bool HasPrimarySelection() override { return QGuiApplication::clipboard()->supportsSelection(); }

  std::vector<std::string> MissingSecretMarks(Selection selection) override {
    // KDE's convention, which its clipboard manager reads: the type x-kde-passwordManagerHint
    // holding "secret".
    const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    QString types;
    QByteArray value;
    if (OnX11()) {
      types = QString::fromUtf8(
          Xclip({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("TARGETS")}, {}, XclipName(selection))
              .second);
      if (types.split(QLatin1Char('\n')).contains(hint))
        value = Xclip({QStringLiteral("-o"), QStringLiteral("-t"), hint}, {}, XclipName(selection)).second;
    } else if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData(Mode(selection))) {
      types = mime->formats().join(QLatin1Char(' '));
      value = mime->data(hint);
    }
    if (value == "secret") return {};
    return {"x-kde-passwordManagerHint = \"secret\": the offer's types are " + types.simplified().toStdString() +
            (value.isEmpty() ? std::string() : ", the hint holds \"" + value.toStdString() + "\"")};
  }

  void HandleWaitingEvents() override { QCoreApplication::processEvents(); }

  std::vector<Figure> Footprint() override {
    QCoreApplication::processEvents();
    std::vector<Figure> figures = {
        {"widgets of the application", static_cast<long>(QApplication::allWidgets().size()), 0},
        {"objects under the main window", static_cast<long>(QtWidget(Form1->Native())->findChildren<QObject*>().size()),
         0}};
    // The memory one click frees is reused by the next, so after the warm-up the resident size
    // moves by a few pages at most (8 to 12 KiB in the runs measured), while the smallest block
    // the allocator hands out (32 bytes) kept by every click would add 3 MB over the clicks
    // counted. AddressSanitizer holds freed memory back (its quarantine, 256 MB) before reusing
    // it, so there the resident size grows for the whole run by design; its leak check at exit
    // takes over.
    if (!kUnderAddressSanitizer) figures.push_back({"resident memory in KiB", ResidentKiB(), 2048});
    return figures;
  }

  // 100,000 clicks in blocks of 1,000: 94,000 counted after the warm-up.
  SoakPlan Soak() override { return {100000, 1000}; }

 protected:
  bool HasFocus(Stop stop) override {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus == Widget(stop);
  }
  bool ItemChosen(int index) override { return QtRadioItem(NativeGroupOf(*Form1->RadioGroup1), index)->isChecked(); }

  std::vector<ErrorBoxShown> BoxesAnsweredWhile(const std::function<void()>& action) override {
    BoxWatcher watcher(QMessageBox::Ok);
    action();
    std::vector<ErrorBoxShown> shown;
    const QWindow* main = QtWidget(Form1->Native())->windowHandle();
    for (const auto& box : watcher.boxes) {
      ErrorBoxShown seen;
      seen.caption = box.title.toStdString();
      seen.text = box.text.toStdString();
      seen.icon = box.icon == QMessageBox::Critical ? "error"
                  : box.icon == QMessageBox::NoIcon ? "none"
                                                    : "another icon";
      // In the order of Qt's own values, which puts OK before Cancel.
      for (const auto& [button, name] : kAnswers)
        if (box.buttons.testFlag(button)) seen.buttons.push_back(name);
      if (box.buttons & ~kKnownAnswers) seen.buttons.push_back("another button");
      for (const auto& [button, name] : kAnswers)
        if (box.default_button == button) seen.default_button = name;
      seen.belongs_to_main_window = main != nullptr && box.transient_parent == main;
      seen.main_window_blocked = box.modal;
      shown.push_back(seen);
    }
    return shown;
  }

 private:
  static constexpr std::pair<QMessageBox::StandardButton, const char*> kAnswers[] = {
      {QMessageBox::Ok, "OK"}, {QMessageBox::Yes, "Yes"}, {QMessageBox::No, "No"}, {QMessageBox::Cancel, "Cancel"}};
  static constexpr QMessageBox::StandardButtons kKnownAnswers =
      QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

  static bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }
  static QClipboard::Mode Mode(Selection selection) {
    return selection == Selection::Clipboard ? QClipboard::Clipboard : QClipboard::Selection;
  }
  static QString XclipName(Selection selection) {
    return selection == Selection::Clipboard ? QStringLiteral("clipboard") : QStringLiteral("primary");
  }

  static TRect Rect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

  // Resident memory in KiB, from /proc/self/statm (its second field, in pages).
  static long ResidentKiB() {
    long pages_total = 0, pages_resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    const int read = std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident);
    std::fclose(statm);
    if (read != 2) return -1;
    return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
  }

  static QWidget* Widget(Stop stop) {
    if (const TControl* control = StopControl(stop)) return QtWidget(control->Native());
    if (stop == Stop::Elsewhere) return nullptr;
    return QtRadioItem(NativeGroupOf(*Form1->RadioGroup1), static_cast<int>(stop) - static_cast<int>(Stop::Item0));
  }

  static QLineEdit* Field() { return qobject_cast<QLineEdit*>(Widget(Stop::Field)); }

  qttest::PasswordMemory memory_;
};

}  // namespace

std::unique_ptr<WindowDriver> MakeWindowDriver() { return std::make_unique<QtWindowDriver>(); }

}  // namespace window
