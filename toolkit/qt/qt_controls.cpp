// The Qt controls: native Qt widgets placed by the component layer, which also rules the
// keyboard.
#include "toolkit/qt/qt_controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <optional>
#include <vector>

#include "toolkit/button.h"
#include "toolkit/check_box.h"
#include "toolkit/edit.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/radio_group.h"
#include "toolkit/text_utils.h"
#include "toolkit/qt/qt_icons.h"
#include "toolkit/qt/qt_text.h"
#include "toolkit/qt/qt_title_bar.h"
#include "toolkit/qt/qt_widgetset.h"

namespace {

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
  ControlEvents(TWindowedControl& control, int item) : control_(control), item_(item) {}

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
        return control_.NativeKey(*key, shift, event->type() == QEvent::KeyPress);
      }
      case QEvent::ShortcutOverride: {
        // Claim our keys before any shortcut sees them.
        auto* key_event = static_cast<QKeyEvent*>(event);
        if (KeyOf(key_event->key())) event->accept();
        break;
      }
      case QEvent::FocusIn:
        control_.NativeFocused(item_);
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TWindowedControl& control_;
  int item_;
};

// What every native control of this widget set is: the owner of one Qt widget.
class QtWidgetOwner {
 public:
  explicit QtWidgetOwner(QWidget* widget) : widget_(widget) {}
  QtWidgetOwner(const QtWidgetOwner&) = delete;
  QtWidgetOwner& operator=(const QtWidgetOwner&) = delete;
  virtual ~QtWidgetOwner() { delete widget_; }

  QWidget* Widget() const { return widget_; }
  /// The widget the control's children go in.
  QWidget* ClientWidget() const { return client_ != nullptr ? client_ : widget_; }

  void Watch(TWindowedControl& control, QWidget* widget, int item = -1) {
    filters_.push_back(std::make_unique<ControlEvents>(control, item));
    widget->installEventFilter(filters_.back().get());
  }

 protected:
  QWidget* widget_;
  QWidget* client_ = nullptr;  // a widget inside widget_ for the children, where they need one

 private:
  std::vector<std::unique_ptr<ControlEvents>> filters_;
};

TSize SizeHintOf(const QWidget& widget) {
  const QSize hint = widget.sizeHint();
  return {hint.width(), hint.height()};
}

// The widget of the native control `parent` that its children go in.
QWidget* ClientWidgetOf(TNativeControl& parent) { return dynamic_cast<QtWidgetOwner&>(parent).ClientWidget(); }

// What every kind of child control does, over its widget; each kind adds its own. Each class
// implements its kind itself or through exactly one of these templates, so that no class can
// fall back on another's version of a function.
template <class Kind>
class QtControl : public Kind, public QtWidgetOwner {
 public:
  explicit QtControl(QWidget* widget) : QtWidgetOwner(widget) {}

  void SetBounds(const TRect& r) override { widget_->setGeometry(r.Left, r.Top, r.Width, r.Height); }
  void SetVisible(bool visible) override { widget_->setVisible(visible); }
  TSize PreferredSize() const override { return SizeHintOf(*widget_); }
};

// A control that takes the focus, as the keyboard would give it.
template <class Kind>
class QtFocusable : public QtControl<Kind> {
 public:
  using QtControl<Kind>::QtControl;
  void SetFocus() override { this->widget_->setFocus(g_focus_reason); }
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
    form_.NativeCloseRequested();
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

class QtForm : public TNativeForm, public QtWidgetOwner {
 public:
  explicit QtForm(TForm& form) : QtWidgetOwner(new FormWidget(form, form.BorderStyle() != TBorderStyle::bsSizeable)) {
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
  void SetVisible(bool visible) override { widget_->setVisible(visible); }
  TSize PreferredSize() const override { return SizeHintOf(*widget_); }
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
};

class QtButton : public QtFocusable<TNativeButton> {
 public:
  explicit QtButton(TButton& button, QWidget* parent) : QtFocusable(new QPushButton(parent)) {
    auto* push = static_cast<QPushButton*>(widget_);
    push->setAutoDefault(false);
    QObject::connect(push, &QPushButton::clicked, [&button] { button.NativeClicked(); });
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

class QtEdit : public QtFocusable<TNativeEdit> {
 public:
  explicit QtEdit(TEdit& edit, QWidget* parent) : QtFocusable(new FieldWidget(parent)) { Watch(edit, widget_); }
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
  // A line edit brings its caret into view whenever it paints.
  void ScrollCaret() override { Line()->update(); }
  void SetAccessibleName(const std::string& name) override { widget_->setAccessibleName(ToQString(name)); }

 private:
  QString shown_;  // the text we gave the field last
};

class QtCheckBox : public QtFocusable<TNativeCheckBox> {
 public:
  explicit QtCheckBox(TCheckBox& box, QWidget* parent) : QtFocusable(new QCheckBox(parent)) { Watch(box, widget_); }
  QCheckBox* Box() const { return static_cast<QCheckBox*>(widget_); }
  void SetText(const std::string& text) override { Box()->setText(ToQString(text)); }
  std::string GetText() const override { return ToStdString(Box()->text()); }
  bool GetChecked() const override { return Box()->isChecked(); }
  void SetChecked(bool checked) override { Box()->setChecked(checked); }
};

class QtLabel : public QtControl<TNativeLabel> {
 public:
  explicit QtLabel(QWidget* parent) : QtControl<TNativeLabel>(new QLabel(parent)) {
    auto* label = static_cast<QLabel*>(widget_);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(false);  // no colour of its own: the window shows through
  }
  void SetText(const std::string& text) override { static_cast<QLabel*>(widget_)->setText(ToQString(text)); }
  std::string GetText() const override { return ToStdString(static_cast<QLabel*>(widget_)->text()); }
};

class QtRadioGroup : public QtControl<TNativeRadioGroup> {
 public:
  explicit QtRadioGroup(TRadioGroup& group, QWidget* parent)
      : QtControl<TNativeRadioGroup>(new QGroupBox(parent)), group_(group) {}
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
  void SetFocus() override {
    const int chosen = GetItemIndex();
    if (QRadioButton* item = Item(chosen < 0 ? 0 : chosen)) item->setFocus(g_focus_reason);
  }

 private:
  TRadioGroup& group_;
  std::vector<QRadioButton*> items_;
};

}  // namespace

// The main window presents itself to assistive technology as a window (a frame), not as a plain
// area within one.
QAccessibleInterface* AccessibleForm(const QString&, QObject* object) {
  auto* form = dynamic_cast<FormWidget*>(object);
  return form != nullptr ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

std::unique_ptr<TNativeForm> MakeQtForm(TForm& form) { return std::make_unique<QtForm>(form); }
std::unique_ptr<TNativeButton> MakeQtButton(TButton& button, TNativeControl& parent) {
  return std::make_unique<QtButton>(button, ClientWidgetOf(parent));
}
std::unique_ptr<TNativeEdit> MakeQtEdit(TEdit& edit, TNativeControl& parent) {
  return std::make_unique<QtEdit>(edit, ClientWidgetOf(parent));
}
std::unique_ptr<TNativeCheckBox> MakeQtCheckBox(TCheckBox& box, TNativeControl& parent) {
  return std::make_unique<QtCheckBox>(box, ClientWidgetOf(parent));
}
std::unique_ptr<TNativeLabel> MakeQtLabel(TNativeControl& parent) {
  return std::make_unique<QtLabel>(ClientWidgetOf(parent));
}
std::unique_ptr<TNativeRadioGroup> MakeQtRadioGroup(TRadioGroup& group, TNativeControl& parent) {
  return std::make_unique<QtRadioGroup>(group, ClientWidgetOf(parent));
}

QWidget* WidgetOf(TNativeControl& native) { return dynamic_cast<QtWidgetOwner&>(native).Widget(); }

QWidget* QtWidget(const TControl& control) {
  auto* native = dynamic_cast<QtWidgetOwner*>(control.Native());
  return native != nullptr ? native->Widget() : nullptr;
}

QRadioButton* QtRadioItem(const TRadioGroup& group, int index) {
  auto* native = dynamic_cast<QtRadioGroup*>(group.NativeGroup());
  return native != nullptr ? native->Item(index) : nullptr;
}
