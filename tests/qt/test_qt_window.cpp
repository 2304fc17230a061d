// The main window on the real Qt widget set, what only Qt has: the field's height from its
// style, the password manager's hint on the copy, held keys repeating in Qt's own way, closing.
// Where the window and its controls stand and how they behave under the keyboard and the mouse,
// and what its fixed frame offers, is tested in tests/window/ for both widget sets.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QWindow>

#include "tests/qt/qt_fixture.h"
#include "toolkit/text_utils.h"
#include "tests/qt/native_access.h"

using WindowTest = QtWindowTest;

TEST_F(WindowTest, TheFieldTakesTheHeightItsStyleAsksFor) {
  EXPECT_EQ(Native(*Form1->Edit1)->height(), Native(*Form1->Edit1)->sizeHint().height());
}

TEST_F(WindowTest, TheCopyCarriesThePasswordManagerHintAndLeavesTheFocusOnTheButton) {
  QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(Form1->CheckBox1->Checked());
  ClickButton();
  ASSERT_TRUE(IsPassword(EditText(), 6, 8));
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), QString::fromStdString(EditText()));  // exactly the password, no line break
  EXPECT_EQ(mime->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
  EXPECT_EQ(FocusWidget(), Native(*Form1->Button1));  // the click focused the button; copying keeps it there
}

// A key held on the button in the form Wayland gives its repeats (Qt repeats the key itself,
// as X11 does unless the server is told otherwise): a release and a press flagged as repeats,
// many times over, then the real release. The key events come in the way the platform hands
// them to Qt. Only the real release clicks: one password.
TEST_F(WindowTest, AKeyHeldOnTheButtonRepeatingAsReleaseAndPressPairsClicksOnce) {
  struct Row {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
  };
  const Row rows[] = {
      {"Enter", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")},
      {"Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")},
      {"Space (the button's own key in Qt)", Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")},
  };
  QWindow* window = Native(*Form1)->windowHandle();
  QWidget* button = Native(*Form1->Button1);
  auto* field = qobject_cast<QLineEdit*>(Native(*Form1->Edit1));
  ASSERT_NE(field, nullptr);
  int passwords = 0;
  const QObject counting;  // the count ends with the test
  QObject::connect(field, &QLineEdit::textChanged, &counting, [&passwords] { ++passwords; });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    button->setFocus();
    ASSERT_EQ(FocusWidget(), button);
    const auto key = [&](QEvent::Type type, bool repeat) {
      qt_handleKeyEvent(window, type, row.key, row.modifiers, row.text, repeat);
    };
    passwords = 0;
    key(QEvent::KeyPress, false);
    for (int i = 0; i < 40; ++i) {
      key(QEvent::KeyRelease, true);
      key(QEvent::KeyPress, true);
    }
    EXPECT_EQ(passwords, 0) << "clicked while the key was held";
    key(QEvent::KeyRelease, false);
    EXPECT_EQ(passwords, 1);
    EXPECT_TRUE(IsPassword(EditText(), 6, 8));
    EXPECT_EQ(FocusWidget(), button);
  }
}

TEST_F(WindowTest, ClosingTheMainWindowEndsTheLoop) {
  ASSERT_FALSE(Application->Terminated());
  Native(*Form1)->close();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(Native(*Form1)->isVisible());  // the window stays until shutdown frees it
}

TEST_F(WindowTest, CopyTakesOnlyAPlainNonEmptySelectionCountedInCharacters) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  TEdit& edit = *Form1->Edit1;
  struct Row {
    const char* name;
    std::string text;
    TEchoMode mode;
    bool select_all;
    QString expected;  // on the clipboard afterwards
  };
  const Row rows[] = {
      {"empty text selects and copies nothing", "", TEchoMode::emNormal, true, "earlier"},
      {"no selection copies nothing", "abc", TEchoMode::emNormal, false, "earlier"},
      {"a masked field copies nothing", "secret1", TEchoMode::emPassword, true, "earlier"},
      {"whole text, counted in characters", "пароль9", TEchoMode::emNormal, true, QString::fromUtf8("пароль9")},
  };
  // The echo mode as a stored definition sets it.
  const auto set_echo_mode = [&edit](TEchoMode mode) {
    TPropValue value;
    value.kind = TPropValue::Kind::Ident;
    value.text = mode == TEchoMode::emPassword ? "emPassword" : "emNormal";
    edit.SetProperty("EchoMode", value);
  };
  for (const auto& r : rows) {
    clipboard->setText(QStringLiteral("earlier"));
    set_echo_mode(r.mode);
    edit.SetText(r.text);
    if (r.select_all) edit.SelectAll();
    edit.CopyToClipboard();
    EXPECT_EQ(clipboard->text(), r.expected) << r.name;
    if (r.select_all && !r.text.empty()) {
      EXPECT_EQ(edit.SelStart(), 0) << r.name;
      EXPECT_EQ(edit.SelLength(), Utf8Length(r.text)) << r.name;
    }
  }
  set_echo_mode(TEchoMode::emNormal);
}
