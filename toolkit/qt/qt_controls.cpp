// The Qt controls: native Qt widgets, each made from its whole state before it is shown, placed by
// the component layer, which also rules the keyboard; and the controls' factory, which makes them
// and the forms.
#include "toolkit/qt/qt_controls.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <vector>

#include "toolkit/qt/qt_clipboard.h"
#include "toolkit/qt/qt_form.h"
#include "toolkit/qt/qt_window.h"
#include "toolkit/qt/qt_text.h"

namespace qt {

namespace {

// The widget of the native control `parent` that its children go in.
QWidget* ClientWidgetOf(TNativeControl& parent) { return dynamic_cast<WidgetOwner&>(parent).ClientWidget(); }

// What every kind of child control does, over its widget; each kind adds its own. Each class
// implements its kind itself or through exactly one of these templates, so that no class can
// fall back on another's version of a function.
template <class Kind>
class QtControl : public Kind, public WidgetOwner {
 public:
  explicit QtControl(QWidget* widget) : WidgetOwner(widget) {}

  void SetBounds(const TRect& r) override { widget_->setGeometry(r.Left, r.Top, r.Width, r.Height); }
  void SetVisible(bool visible) override { widget_->setVisible(visible); }
  TSize PreferredSize() const override { return SizeHintOf(*widget_); }

 protected:
  /// Gives the widget what every control is made with; the last step of each constructor,
  /// after what its kind adds.
  void Take(const TNativeState& state) {
    this->SetText(state.Text);
    SetBounds(state.Bounds);
    if (state.Visible) widget_->show();
  }
};

// A control that takes the focus, for the layer's reason.
template <class Kind>
class QtFocusable : public QtControl<Kind> {
 public:
  using QtControl<Kind>::QtControl;
  void SetFocus(TFocusReason reason) override { this->widget_->setFocus(QtFocusReason(reason)); }
};

class QtButton : public QtFocusable<TNativeButton> {
 public:
  QtButton(const TNativeState& state, QWidget* parent, TNativeEvents& events) : QtFocusable(new QPushButton(parent)) {
    auto* push = static_cast<QPushButton*>(widget_);
    push->setAutoDefault(false);
    QObject::connect(push, &QPushButton::clicked, [&events] { events.NativeClicked(); });
    Watch(events, push);
    Take(state);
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

// The edit field. Like a native Windows field, it selects nothing when the focus arrives (Qt's
// selects all on Tab), keeps its selection when the focus leaves (Qt's drops it) and shows the
// selection only while it has the focus (Qt's keeps it highlighted).
//
// Its text stays where the user puts it. A field that holds a secret (the layer says so) keeps
// it from every other program:
// - It tells input methods nothing of its text: QLineEdit answers their queries (surrounding
//   text, selection) with its text in every echo mode, and Qt's IBus and Wayland text-input
//   plugins pass the answers on whenever the field takes the focus or its caret moves, whatever
//   the widget's attribute and hints say; the engines on the other side may keep what they
//   learn. So it takes no input method at all: keys reach it as plain key events, letters and
//   digits type as ever, but compose sequences, dead keys and input-method composition (a CJK
//   engine, a virtual keyboard's predictions) do not work in it.
// - Whatever of its text it puts on X11's PRIMARY selection or on the clipboard by itself (a
//   selection by mouse or keys; Ctrl+C, Ctrl+Insert, Ctrl+X, Shift+Delete; its context menu's
//   Copy and Cut) is marked as a secret, as the copy step marks its copy. QLineEdit makes those
//   offers inside its private code, from many places, as plain text; the field replaces each one
//   with the same text marked while the call that made it still runs (QClipboard::changed comes
//   from within it), before the event loop can answer another program asking for it.
// - It offers no drag of its text (QLineEdit's own is off unless turned on): a drop carries no
//   mark, and the program it lands in may keep it.
class FieldWidget : public QLineEdit {
 public:
  FieldWidget(QWidget* parent, bool secret) : QLineEdit(parent), style_(new CaretOnlyWithFocus), secret_(secret) {
    style_->setParent(this);
    setStyle(style_);
    HideSelection();
    if (!secret) return;
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    setDragEnabled(false);
    // The field's own copies reach the clipboard as plain text; the signal comes while the call
    // that set it still runs, before another program can ask for the text.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
                     [this](QClipboard::Mode mode) { MarkOwnOffer(mode); });
  }
  ~FieldWidget() override {
    for (QString& offered : offered_) WipeString(offered);
  }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (!secret_) return QLineEdit::inputMethodQuery(query);
    switch (query) {
      case Qt::ImEnabled:
        return false;
      case Qt::ImSurroundingText:
      case Qt::ImCurrentSelection:
      case Qt::ImTextBeforeCursor:
      case Qt::ImTextAfterCursor:
        return QString();
      case Qt::ImCursorPosition:
      case Qt::ImAnchorPosition:
      case Qt::ImAbsolutePosition:
        return 0;
      default:
        return QLineEdit::inputMethodQuery(query);
    }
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
  bool secret_;
  // The texts of the field's own offers we marked, by clipboard mode, wiped once replaced.
  QString offered_[2];

  // Replaces an unmarked offer of this field's selected text, just made by the field itself
  // (QLineEdit copies its selection to PRIMARY as plain text), with the same text marked.
  void MarkOwnOffer(QClipboard::Mode mode) {
    if (mode != QClipboard::Clipboard && mode != QClipboard::Selection) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Another program's offer is not ours to read (and reading it would wait for that program).
    const bool ours = mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
    if (!ours || !hasSelectedText()) return;
    const QMimeData* offered = clipboard->mimeData(mode);
    if (offered == nullptr || IsSecretText(*offered) || !offered->hasText()) return;
    QString text = offered->text();
    QString selected = selectedText();
    const bool own = text == selected;
    WipeString(selected);
    if (!own) {
      WipeString(text);
      return;
    }
    QString& kept = offered_[mode == QClipboard::Selection ? 1 : 0];
    QString previous = std::move(kept);
    kept = text;
    clipboard->setMimeData(TextOffer(kept), mode);  // frees the plain offer
    WipeString(text);
    WipeString(previous);
  }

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
  QtEdit(const TEditState& state, QWidget* parent, TNativeEvents& events)
      : QtFocusable(new FieldWidget(parent, state.Secret)) {
    Watch(events, widget_);
    if (state.EchoMode == TEchoMode::emPassword) Line()->setEchoMode(QLineEdit::Password);
    if (!state.AccessibleName.empty()) SetAccessibleName(state.AccessibleName);
    Take(state);
  }
  ~QtEdit() override {
    // The field frees its text and the layout's copy of it as they are; what the user typed is
    // in a buffer of the field's own, which we never handed it.
    WipeSharedString(Line()->text());
    WipeSharedString(Line()->displayText());
    delete widget_;  // the field lets go of the text first
    widget_ = nullptr;
    WipeString(shown_);
  }
  QLineEdit* Line() const { return static_cast<QLineEdit*>(widget_); }
  void SetText(const std::string& text) override {
    // The field shares the text we give it; we keep a reference, so that once the field has let
    // go of it (the next text replaces it), we hold the last one and can wipe it.
    QString previous = std::move(shown_);
    shown_ = ToQString(text);
    Line()->setText(shown_);
    WipeString(previous);
  }
  std::string GetText() const override { return ToStdString(Line()->text()); }
  // QLineEdit counts UTF-16 units, as the contract does.
  void SetSelection(int start, int length) override {
    if (length <= 0) {
      Line()->deselect();
      Line()->setCursorPosition(start);
    } else {
      Line()->setSelection(start, length);
    }
  }
  int SelStart() const override {
    return Line()->hasSelectedText() ? Line()->selectionStart() : Line()->cursorPosition();
  }
  int SelLength() const override { return Line()->hasSelectedText() ? Line()->selectionLength() : 0; }
  // A line edit brings its caret into view whenever it paints.
  void ScrollCaret() override { Line()->update(); }
  void SetAccessibleName(const std::string& name) override { widget_->setAccessibleName(ToQString(name)); }

 private:
  QString shown_;  // the text we gave the field last
};

class QtCheckBox : public QtFocusable<TNativeCheckBox> {
 public:
  QtCheckBox(const TCheckBoxState& state, QWidget* parent, TNativeEvents& events) : QtFocusable(new QCheckBox(parent)) {
    Watch(events, widget_);
    Box()->setChecked(state.Checked);
    Take(state);
  }
  QCheckBox* Box() const { return static_cast<QCheckBox*>(widget_); }
  void SetText(const std::string& text) override { Box()->setText(ToQString(text)); }
  std::string GetText() const override { return ToStdString(Box()->text()); }
  bool GetChecked() const override { return Box()->isChecked(); }
  void SetChecked(bool checked) override { Box()->setChecked(checked); }
};

class QtLabel : public QtControl<TNativeLabel> {
 public:
  QtLabel(const TNativeState& state, QWidget* parent) : QtControl<TNativeLabel>(new QLabel(parent)) {
    auto* label = static_cast<QLabel*>(widget_);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(false);  // no colour of its own: the window shows through
    Take(state);
  }
  void SetText(const std::string& text) override { static_cast<QLabel*>(widget_)->setText(ToQString(text)); }
  std::string GetText() const override { return ToStdString(static_cast<QLabel*>(widget_)->text()); }
};

class QtRadioGroup : public QtControl<TNativeRadioGroup> {
 public:
  QtRadioGroup(const TRadioGroupState& state, QWidget* parent, TNativeEvents& events)
      : QtControl<TNativeRadioGroup>(new QGroupBox(parent)) {
    for (const auto& text : state.Items) {
      const std::size_t index = items_.size();
      auto* item = new QRadioButton(ToQString(text), Box());
      Watch(events, item, static_cast<int>(index));
      if (index < state.ItemBounds.size()) {
        const TRect& r = state.ItemBounds[index];
        item->setGeometry(r.Left, r.Top, r.Width, r.Height);
      }
      items_.push_back(item);
    }
    if (state.ItemIndex >= 0) Item(state.ItemIndex)->setChecked(true);
    Take(state);
  }
  QGroupBox* Box() const { return static_cast<QGroupBox*>(widget_); }
  /// Item `index`, which the layer checked.
  QRadioButton* Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  int Count() const { return static_cast<int>(items_.size()); }

  void SetText(const std::string& text) override { Box()->setTitle(ToQString(text)); }
  std::string GetText() const override { return ToStdString(Box()->title()); }
  TRect ClientRect() const override {
    Box()->ensurePolished();
    const QRect inner = Box()->contentsRect();
    return {inner.x(), inner.y(), inner.width(), inner.height()};
  }
  int GetItemIndex() const override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i]->isChecked()) return static_cast<int>(i);
    return -1;
  }
  void SetItemIndex(int index) override {
    if (index >= 0) {
      Item(index)->setChecked(true);
    } else if (const int checked = GetItemIndex(); checked >= 0) {
      // An exclusive radio button cannot be unchecked directly.
      Item(checked)->setAutoExclusive(false);
      Item(checked)->setChecked(false);
      Item(checked)->setAutoExclusive(true);
    }
  }
  TSize ItemPreferredSize(int index) const override { return SizeHintOf(*Item(index)); }
  void SetItemBounds(int index, const TRect& r) override { Item(index)->setGeometry(r.Left, r.Top, r.Width, r.Height); }
  void FocusItem(int index, TFocusReason reason) override { Item(index)->setFocus(QtFocusReason(reason)); }

 private:
  std::vector<QRadioButton*> items_;
};

TSize MeasureControl(TSizedKind kind, const std::string& text) {
  // A widget of the kind, made for the measure and never shown: its size hint is the one the
  // control's own widget gives.
  switch (kind) {
    case TSizedKind::Label: {
      QLabel label;
      label.setTextFormat(Qt::PlainText);
      label.setText(ToQString(text));
      return SizeHintOf(label);
    }
    case TSizedKind::Edit:
      return SizeHintOf(QLineEdit());
    case TSizedKind::CheckBox:
      return SizeHintOf(QCheckBox(ToQString(text)));
    case TSizedKind::RadioItem:
      return SizeHintOf(QRadioButton(ToQString(text)));
  }
  return {};
}

TRect MeasureRadioGroupClientRect(const std::string& caption, const TSize& size) {
  // A group box of the size, made for the measure and never shown, as the group's own.
  QGroupBox box(ToQString(caption));
  box.resize(size.Width, size.Height);
  box.ensurePolished();
  const QRect inner = box.contentsRect();
  return {inner.x(), inner.y(), inner.width(), inner.height()};
}

}  // namespace

QWidget* WidgetOf(TNativeControl& native) { return dynamic_cast<WidgetOwner&>(native).Widget(); }

namespace {

class QtControls : public TNativeControls {
 public:
  std::unique_ptr<TNativeForm> CreateForm(const TFormState& state, TNativeFormEvents& events) override {
    return MakeForm(state, events);
  }
  std::unique_ptr<TNativeButton> CreateButton(const TNativeState& state, TNativeControl& parent,
                                              TNativeEvents& events) override {
    return std::make_unique<QtButton>(state, ClientWidgetOf(parent), events);
  }
  std::unique_ptr<TNativeEdit> CreateEdit(const TEditState& state, TNativeControl& parent,
                                          TNativeEvents& events) override {
    return std::make_unique<QtEdit>(state, ClientWidgetOf(parent), events);
  }
  std::unique_ptr<TNativeCheckBox> CreateCheckBox(const TCheckBoxState& state, TNativeControl& parent,
                                                  TNativeEvents& events) override {
    return std::make_unique<QtCheckBox>(state, ClientWidgetOf(parent), events);
  }
  std::unique_ptr<TNativeLabel> CreateLabel(const TNativeState& state, TNativeControl& parent) override {
    return std::make_unique<QtLabel>(state, ClientWidgetOf(parent));
  }
  std::unique_ptr<TNativeRadioGroup> CreateRadioGroup(const TRadioGroupState& state, TNativeControl& parent,
                                                      TNativeEvents& events) override {
    return std::make_unique<QtRadioGroup>(state, ClientWidgetOf(parent), events);
  }

  TSize MeasureControl(TSizedKind kind, const std::string& text) override { return qt::MeasureControl(kind, text); }
  TRect MeasureRadioGroupClientRect(const std::string& caption, const TSize& size) override {
    return qt::MeasureRadioGroupClientRect(caption, size);
  }
};

}  // namespace

std::unique_ptr<TNativeControls> MakeControls() { return std::make_unique<QtControls>(); }

}  // namespace qt
