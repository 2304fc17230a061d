// The Qt 6 widget set: native Qt widgets placed by the component layer, which also rules the
// keyboard; QApplication::exec is the message loop.
#include "toolkit/qt/qt_widgetset.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/icon.h"
#include "toolkit/label.h"
#include "toolkit/radio_group.h"
#include "toolkit/text_utils.h"
#include "toolkit/widgetset.h"
#include "toolkit/qt/qt_title_bar.h"
#include "toolkit/qt/qt_x11.h"

namespace {

QString ToQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToStdString(const QString& text) {
  QByteArray bytes = text.toUtf8();
  std::string result(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  std::fill(bytes.begin(), bytes.end(), '\0');  // the field's text may be a password
  return result;
}

// Wipes the characters of `text` and releases it, when this is its last reference: a QString we
// handed to Qt that may hold a password. While Qt still shares it, it is Qt's live data (the
// shown text, the clipboard's offer) and is left alone.
void WipeAndRelease(QString& text) {
  if (text.isDetached() && !text.isEmpty())
    WipeBytes(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
  text = QString();
}

std::u16string_view Utf16Of(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

std::optional<TKey> KeyOf(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return TKey::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TKey::Enter;
    case Qt::Key_Escape:
      return TKey::Escape;
    case Qt::Key_Left:
      return TKey::Left;
    case Qt::Key_Right:
      return TKey::Right;
    case Qt::Key_Up:
      return TKey::Up;
    case Qt::Key_Down:
      return TKey::Down;
    default:
      return std::nullopt;
  }
}

// One decoded image as a Qt image: the layer's pixels are ARGB32 words, top row first.
QImage ImageOf(const TIconImage& image) {
  QImage result(image.Width, image.Height, QImage::Format_ARGB32);
  const auto row = static_cast<std::size_t>(image.Width) * sizeof(std::uint32_t);
  for (int y = 0; y < image.Height; ++y)
    std::memcpy(result.scanLine(y),
                image.Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width), row);
  return result;
}

QIcon QIconOf(const TIcon& icon) {
  QIcon result;
  for (const auto& image : icon.Images()) result.addPixmap(QPixmap::fromImage(ImageOf(image)));
  return result;
}

// The reason the focus moves for, while the layer handles a key: Qt shows a widget's focus
// indicator only when the focus arrived by the keyboard (Tab or Backtab); set by the layer's
// own calls, it would stay hidden.
Qt::FocusReason g_focus_reason = Qt::OtherFocusReason;

class KeyFocusReason {
 public:
  explicit KeyFocusReason(Qt::FocusReason reason) : saved_(g_focus_reason) { g_focus_reason = reason; }
  KeyFocusReason(const KeyFocusReason&) = delete;
  KeyFocusReason& operator=(const KeyFocusReason&) = delete;
  ~KeyFocusReason() { g_focus_reason = saved_; }

 private:
  Qt::FocusReason saved_;
};

Qt::FocusReason FocusReasonOf(TKey key, const TShiftState& shift) {
  switch (key) {
    case TKey::Tab:
      return shift.Shift ? Qt::BacktabFocusReason : Qt::TabFocusReason;
    case TKey::Left:
    case TKey::Up:
      return Qt::BacktabFocusReason;
    case TKey::Right:
    case TKey::Down:
      return Qt::TabFocusReason;
    default:
      return Qt::OtherFocusReason;
  }
}

// Hands the keys the component layer rules over to it, and reports focus.
class ControlEvents : public QObject {
 public:
  ControlEvents(TWinControl& control, int item) : control_(control), item_(item) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* key_event = static_cast<QKeyEvent*>(event);
        const auto key = KeyOf(key_event->key());
        if (!key) break;
        const auto modifiers = key_event->modifiers();
        TShiftState shift{modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                          modifiers.testFlag(Qt::AltModifier)};
        if (key_event->key() == Qt::Key_Backtab) shift.Shift = true;
        // A held key repeats as press/release pairs; only the real release counts.
        if (key_event->isAutoRepeat() && event->type() == QEvent::KeyRelease) return true;
        const KeyFocusReason reason(FocusReasonOf(*key, shift));
        return control_.WSKey(*key, shift, event->type() == QEvent::KeyPress);
      }
      case QEvent::ShortcutOverride: {
        // Claim our keys before any shortcut sees them.
        auto* key_event = static_cast<QKeyEvent*>(event);
        if (KeyOf(key_event->key())) event->accept();
        break;
      }
      case QEvent::FocusIn:
        control_.WSFocused(item_);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TWinControl& control_;
  int item_;
};

class QtControl : public TWSControl {
 public:
  explicit QtControl(QWidget* widget) : widget_(widget) {}
  ~QtControl() override { delete widget_; }

  QWidget* Widget() const { return widget_; }
  /// The widget the control's children go in.
  virtual QWidget* ClientWidget() const { return widget_; }

  void SetBounds(const TRect& r) override { widget_->setGeometry(r.Left, r.Top, r.Width, r.Height); }
  void SetText(const std::string&) override {}
  std::string GetText() const override { return {}; }
  void SetVisible(bool visible) override { widget_->setVisible(visible); }
  void SetFocus() override { widget_->setFocus(g_focus_reason); }
  void SetAccessibleName(const std::string& name) override { widget_->setAccessibleName(ToQString(name)); }
  TSize PreferredSize() const override {
    const QSize hint = widget_->sizeHint();
    return {hint.width(), hint.height()};
  }

  void Watch(TWinControl& control, QWidget* widget, int item = -1) {
    filters_.push_back(std::make_unique<ControlEvents>(control, item));
    widget->installEventFilter(filters_.back().get());
  }

 protected:
  QWidget* widget_;

 private:
  std::vector<std::unique_ptr<ControlEvents>> filters_;
};

// The main window: a plain top-level widget whose close request goes to the layer. A window of
// fixed size takes back a maximise or full-screen state that the window manager gave it (some
// offer full screen to every window whatever its size hints, and strip its frame), so that it
// keeps its frame, place and size.
class FormWidget : public QWidget {
 public:
  FormWidget(TForm& form, bool fixed) : form_(form), fixed_(fixed) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The window itself stays; closing the main form ends the loop, and shutdown frees it.
    event->ignore();
    form_.WSCloseRequested();
  }
  void changeEvent(QEvent* event) override {
    static constexpr Qt::WindowStates kGrown = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (fixed_ && event->type() == QEvent::WindowStateChange && (windowState() & kGrown) != 0) {
      // After the change has been taken in: the request to undo it goes to the window manager.
      QMetaObject::invokeMethod(
          this, [this] { setWindowState(windowState() & ~kGrown); }, Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
  }

 private:
  TForm& form_;
  bool fixed_;
};

// The main window presents itself to assistive technology as a window (a frame), not as a plain
// area within one.
QAccessibleInterface* AccessibleForm(const QString&, QObject* object) {
  auto* form = dynamic_cast<FormWidget*>(object);
  return form != nullptr ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

class QtForm : public QtControl {
 public:
  explicit QtForm(TForm& form) : QtControl(new FormWidget(form, form.BorderStyle() != TBorderStyle::bsSizeable)) {
    const TBorderIcons icons = form.BorderIcons();
    sizeable_ = form.BorderStyle() == TBorderStyle::bsSizeable;
    if (!sizeable_ && DrawsOwnTitleBar()) {
      // The client area lies within a frame of our own, whose title bar offers no maximise.
      title_bar_ = DrawOwnFrame(widget_, icons.Minimize, icons.SystemMenu);
      client_ = new QWidget(widget_);
      return;
    }
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons.Minimize) flags |= Qt::WindowMinimizeButtonHint;
    if (icons.Maximize && sizeable_) flags |= Qt::WindowMaximizeButtonHint;
    widget_->setWindowFlags(flags);
  }
  QWidget* ClientWidget() const override { return client_ != nullptr ? client_ : widget_; }
  void SetBounds(const TRect& r) override {
    // The client area goes exactly where the definition puts it; the frame lies outside.
    const QMargins frame = title_bar_ != nullptr ? title_bar_->FrameMargins() : QMargins();
    const QSize outer(r.Width + frame.left() + frame.right(), r.Height + frame.top() + frame.bottom());
    widget_->setGeometry(r.Left, r.Top, outer.width(), outer.height());
    if (!sizeable_) widget_->setFixedSize(outer);
    if (title_bar_ != nullptr) {
      title_bar_->Place();
      client_->setGeometry(frame.left(), frame.top(), r.Width, r.Height);
    }
  }
  void SetText(const std::string& text) override { widget_->setWindowTitle(ToQString(text)); }
  std::string GetText() const override { return ToStdString(widget_->windowTitle()); }
  void SetFocus() override {
    widget_->activateWindow();
    widget_->raise();
  }
  void SetIcon(const TIcon& icon) override { widget_->setWindowIcon(QIconOf(icon)); }

 private:
  bool sizeable_ = false;
  TitleBar* title_bar_ = nullptr;  // only where the window draws its own
  QWidget* client_ = nullptr;
};

class QtButton : public QtControl {
 public:
  explicit QtButton(TButton& button, QWidget* parent) : QtControl(new QPushButton(parent)) {
    auto* push = static_cast<QPushButton*>(widget_);
    push->setAutoDefault(false);
    QObject::connect(push, &QPushButton::clicked, [&button] { button.WSClicked(); });
    Watch(button, push);
  }
  void SetText(const std::string& text) override { static_cast<QPushButton*>(widget_)->setText(ToQString(text)); }
  std::string GetText() const override { return ToStdString(static_cast<QPushButton*>(widget_)->text()); }
};

// The application's style, but a field shows its caret beside selected text only while it has
// the focus: Qt shows it whenever there is a selection (QStyle::SH_BlinkCursorWhenTextSelected),
// so the copy step's selection made it blink, twice a second, in a field without the focus.
class CaretOnlyWithFocus : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* answer) const override {
    if (hint == SH_BlinkCursorWhenTextSelected && widget != nullptr && !widget->hasFocus()) return 0;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

// The password field. Like a native Windows field, it selects nothing when the focus arrives
// (Qt's selects all on Tab), keeps its selection when the focus leaves (Qt's drops it) and shows
// the selection only while it has the focus (Qt's keeps it highlighted).
class FieldWidget : public QLineEdit {
 public:
  explicit FieldWidget(QWidget* parent) : QLineEdit(parent), style_(new CaretOnlyWithFocus) {
    style_->setParent(this);
    setStyle(style_);
    HideSelection();
  }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    setPalette(QPalette());
    const Qt::FocusReason reason = event->reason();
    const bool selects =
        reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    QFocusEvent plain(QEvent::FocusIn, selects ? Qt::OtherFocusReason : reason);
    QLineEdit::focusInEvent(selects ? &plain : event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    // QLineEdit keeps its selection only when the window loses the activation or a popup opens.
    const Qt::FocusReason reason = event->reason();
    const bool deselects = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    QFocusEvent keeping(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QLineEdit::focusOutEvent(deselects ? &keeping : event);
    HideSelection();
  }

 private:
  CaretOnlyWithFocus* style_;
  // The selection stays (the layer reads it); it is painted in the field's own colours.
  void HideSelection() {
    QPalette colours = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
      colours.setBrush(group, QPalette::Highlight, colours.brush(group, QPalette::Base));
      colours.setBrush(group, QPalette::HighlightedText, colours.brush(group, QPalette::Text));
    }
    setPalette(colours);
  }
};

class QtEdit : public QtControl {
 public:
  explicit QtEdit(TEdit& edit, QWidget* parent) : QtControl(new FieldWidget(parent)) { Watch(edit, widget_); }
  ~QtEdit() override {
    delete widget_;  // the field lets go of the text first
    widget_ = nullptr;
    WipeAndRelease(shown_);
  }
  QLineEdit* Line() const { return static_cast<QLineEdit*>(widget_); }
  void SetText(const std::string& text) override {
    // The field shares the text we give it; we keep a reference, so that once the field has let
    // go of it (the next text replaces it), we hold the last one and can wipe it.
    QString previous = std::move(shown_);
    shown_ = ToQString(text);
    Line()->setText(shown_);
    WipeAndRelease(previous);
  }
  std::string GetText() const override { return ToStdString(Line()->text()); }
  // QLineEdit counts UTF-16 units; the layer counts characters.
  void SetSelection(int start, int length) override {
    const QString text = Line()->text();
    const int from = Utf16UnitsFromChars(Utf16Of(text), start);
    if (length <= 0) {
      Line()->deselect();
      Line()->setCursorPosition(from);
    } else {
      Line()->setSelection(from, Utf16UnitsFromChars(Utf16Of(text), start + length) - from);
    }
  }
  int SelStart() const override {
    const int units = Line()->hasSelectedText() ? Line()->selectionStart() : Line()->cursorPosition();
    return CharsFromUtf16Units(Utf16Of(Line()->text()), units);
  }
  int SelLength() const override {
    if (!Line()->hasSelectedText()) return 0;
    const QString text = Line()->text();
    const int start = Line()->selectionStart();
    return CharsFromUtf16Units(Utf16Of(text), start + Line()->selectionLength()) -
           CharsFromUtf16Units(Utf16Of(text), start);
  }

 private:
  QString shown_;  // the text we gave the field last
};

class QtCheckBox : public QtControl {
 public:
  explicit QtCheckBox(TCheckBox& box, QWidget* parent) : QtControl(new QCheckBox(parent)) { Watch(box, widget_); }
  QCheckBox* Box() const { return static_cast<QCheckBox*>(widget_); }
  void SetText(const std::string& text) override { Box()->setText(ToQString(text)); }
  std::string GetText() const override { return ToStdString(Box()->text()); }
  bool GetChecked() const override { return Box()->isChecked(); }
  void SetChecked(bool checked) override { Box()->setChecked(checked); }
};

class QtLabel : public QtControl {
 public:
  explicit QtLabel(QWidget* parent) : QtControl(new QLabel(parent)) {
    auto* label = static_cast<QLabel*>(widget_);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(false);  // no colour of its own: the window shows through
  }
  void SetText(const std::string& text) override { static_cast<QLabel*>(widget_)->setText(ToQString(text)); }
  std::string GetText() const override { return ToStdString(static_cast<QLabel*>(widget_)->text()); }
};

class QtRadioGroup : public QtControl {
 public:
  explicit QtRadioGroup(TRadioGroup& group, QWidget* parent) : QtControl(new QGroupBox(parent)), group_(group) {}
  QGroupBox* Box() const { return static_cast<QGroupBox*>(widget_); }
  QRadioButton* Item(int index) const {
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<std::size_t>(index)] : nullptr;
  }

  void SetText(const std::string& text) override { Box()->setTitle(ToQString(text)); }
  std::string GetText() const override { return ToStdString(Box()->title()); }
  TRect ClientRect() const override {
    Box()->ensurePolished();
    const QRect inner = Box()->contentsRect();
    return {inner.x(), inner.y(), inner.width(), inner.height()};
  }
  void SetItems(const std::vector<std::string>& items) override {
    for (auto* item : items_) delete item;
    items_.clear();
    for (const auto& text : items) {
      auto* item = new QRadioButton(ToQString(text), Box());
      Watch(group_, item, static_cast<int>(items_.size()));
      item->show();
      items_.push_back(item);
    }
  }
  int GetItemIndex() const override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i]->isChecked()) return static_cast<int>(i);
    return -1;
  }
  void SetItemIndex(int index) override {
    if (QRadioButton* item = Item(index)) {
      item->setChecked(true);
    } else if (QRadioButton* checked = Item(GetItemIndex())) {
      // An exclusive radio button cannot be unchecked directly.
      checked->setAutoExclusive(false);
      checked->setChecked(false);
      checked->setAutoExclusive(true);
    }
  }
  TSize ItemPreferredSize(int index) const override {
    const QSize hint = Item(index) ? Item(index)->sizeHint() : QSize();
    return {hint.width(), hint.height()};
  }
  void SetItemBounds(int index, const TRect& r) override {
    if (QRadioButton* item = Item(index)) item->setGeometry(r.Left, r.Top, r.Width, r.Height);
  }
  void FocusItem(int index) override {
    if (QRadioButton* item = Item(index < 0 ? 0 : index)) item->setFocus(g_focus_reason);
  }

 private:
  TRadioGroup& group_;
  std::vector<QRadioButton*> items_;
};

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

class QtWidgetSet : public TWidgetSet {
 public:
  // Every native control this widget set makes is a QtControl.
  static QWidget* WidgetOf(TWSControl& parent) { return static_cast<QtControl&>(parent).ClientWidget(); }

  ~QtWidgetSet() override {
    app_.reset();  // the clipboard lets go of its offer
    WipeAndRelease(clipboard_text_);
  }

  void AppInit(const std::string& title) override {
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
  void AppSetIcon(const TIcon& icon) override { QApplication::setWindowIcon(QIconOf(icon)); }
  void AppRun() override { QApplication::exec(); }
  void AppTerminate() override { QCoreApplication::quit(); }

  bool ErrorBox(const std::string& caption, const std::string& text) override {
    QString shown = ToQString(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));  // each carriage return starts a line
    QMessageBox box(QMessageBox::Critical, ToQString(caption), shown, QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    // As a Windows message box: a close button (the same answer as Cancel), nothing else.
    if (DrawsOwnTitleBar()) DrawOwnFrame(&box, false, true);
    return box.exec() == QMessageBox::Ok;
  }

  std::string ProgramFileName() const override {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("kvirlind") : path.string();
  }

  std::unique_ptr<TWSControl> CreateForm(TForm& form) override { return std::make_unique<QtForm>(form); }
  std::unique_ptr<TWSControl> CreateButton(TButton& button, TWSControl& parent) override {
    return std::make_unique<QtButton>(button, WidgetOf(parent));
  }
  std::unique_ptr<TWSControl> CreateEdit(TEdit& edit, TWSControl& parent) override {
    return std::make_unique<QtEdit>(edit, WidgetOf(parent));
  }
  std::unique_ptr<TWSControl> CreateCheckBox(TCheckBox& box, TWSControl& parent) override {
    return std::make_unique<QtCheckBox>(box, WidgetOf(parent));
  }
  std::unique_ptr<TWSControl> CreateLabel(TLabel&, TWSControl& parent) override {
    return std::make_unique<QtLabel>(WidgetOf(parent));
  }
  std::unique_ptr<TWSControl> CreateRadioGroup(TRadioGroup& group, TWSControl& parent) override {
    return std::make_unique<QtRadioGroup>(group, WidgetOf(parent));
  }

  void ClipboardSetText(const std::string& utf8) override {
    // As for the field: we keep a reference to the text the clipboard offers and wipe it once
    // the next offer has replaced it.
    QString previous = std::move(clipboard_text_);
    clipboard_text_ = ToQString(utf8);
    auto* mime = new QMimeData;
    mime->setText(clipboard_text_);
    // Asks clipboard managers and history tools to neither keep nor show the text.
    mime->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    WipeAndRelease(previous);
  }

 private:
  QString clipboard_text_;  // the text the clipboard offers now, if we set it
  std::string program_name_;
  std::string platform_option_ = "-platform";
  std::string x11_first_ = "xcb;wayland";  // X11, and Wayland should XWayland not answer
  int argc_ = 1;
  char* argv_[4] = {nullptr, nullptr, nullptr, nullptr};
  std::unique_ptr<QApplication> app_;
};

}  // namespace

std::unique_ptr<TWidgetSet> CreateWidgetSet() { return std::make_unique<QtWidgetSet>(); }

QWidget* QtWidget(const TControl& control) {
  auto* native = dynamic_cast<QtControl*>(control.Handle());
  return native != nullptr ? native->Widget() : nullptr;
}

QRadioButton* QtRadioItem(const TRadioGroup& group, int index) {
  auto* native = dynamic_cast<QtRadioGroup*>(group.Handle());
  return native != nullptr ? native->Item(index) : nullptr;
}
