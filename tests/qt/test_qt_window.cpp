// The main window on the real Qt widget set: placement, layout, keyboard, generating, copying.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>

#include <set>

#include "tests/qt/qt_fixture.h"
#include "toolkit/text_utils.h"
#include "toolkit/qt/qt_widgetset.h"

namespace {
QLineEdit* Line(QWidget* w) { return qobject_cast<QLineEdit*>(w); }
}  // namespace

using WindowTest = QtWindowTest;

TEST_F(WindowTest, ClientAreaAtItsDesignedPlaceAndFixedInSize) {
  QWidget* window = Native(*Form1);
  EXPECT_EQ(window->geometry(), QRect(361, 236, 359, 221));
  EXPECT_EQ(window->minimumSize(), QSize(359, 221));
  EXPECT_EQ(window->maximumSize(), QSize(359, 221));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Квирлинд"));
  const auto flags = window->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(WindowTest, ControlsStackFromTheBottomAndTheGroupFillsTheRest) {
  const TControl* bottom_up[] = {Form1->Label1, Form1->Edit1, Form1->Button1, Form1->CheckBox1};
  int bottom = 221;
  for (const TControl* control : bottom_up) {
    const QRect native = Native(*control)->geometry();
    EXPECT_EQ(native.x(), 0) << control->Name();
    EXPECT_EQ(native.width(), 359) << control->Name();
    EXPECT_EQ(native.y() + native.height(), bottom) << control->Name();
    EXPECT_EQ(native, QRect(control->BoundsRect().Left, control->BoundsRect().Top, control->BoundsRect().Width,
                            control->BoundsRect().Height))
        << control->Name();
    bottom = native.y();
  }
  EXPECT_EQ(Native(*Form1->Button1)->height(), 25);  // the button keeps its designed height
  EXPECT_EQ(Native(*Form1->Edit1)->height(), Native(*Form1->Edit1)->sizeHint().height());
  EXPECT_EQ(Native(*Form1->RadioGroup1)->geometry(), QRect(0, 0, 359, bottom));
  // The items stand one under another inside the group, 6 pixels from its inner left edge.
  const QRect inner = Native(*Form1->RadioGroup1)->contentsRect();
  int previous_bottom = inner.top();
  for (int i = 0; i < 3; ++i) {
    const QRect item = Item(i)->geometry();
    EXPECT_EQ(item.x(), inner.left() + 6) << i;
    EXPECT_GE(item.y(), previous_bottom) << i;
    EXPECT_LE(item.y() + item.height(), inner.bottom() + 1 - 6) << i;
    previous_bottom = item.y() + item.height();
  }
}

TEST_F(WindowTest, FirstFocusInEditWithoutSelectingThePlaceholder) {
  EXPECT_EQ(FocusWidget(), Native(*Form1->Edit1));
  EXPECT_EQ(Form1->FocusedControl(), Form1->Edit1);
  EXPECT_FALSE(Line(Native(*Form1->Edit1))->hasSelectedText());
  EXPECT_EQ(EditText(), "[Тут будет Ваш пароль]");
  QTest::keyClicks(FocusWidget(), "x");  // typed keys go into the field
  EXPECT_NE(EditText().find('x'), std::string::npos);
}

TEST_F(WindowTest, TabOrderWrapsBothWays) {
  QWidget* const forward[] = {Native(*Form1->Button1), Native(*Form1->CheckBox1), Item(0), Native(*Form1->Edit1),
                              Native(*Form1->Button1)};
  for (QWidget* expected : forward) {
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusWidget(), expected);
  }
  QWidget* const backward[] = {Native(*Form1->Edit1), Item(0), Native(*Form1->CheckBox1), Native(*Form1->Button1),
                               Native(*Form1->Edit1)};
  for (QWidget* expected : backward) {
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusWidget(), expected);
  }
  // Entering the field by Tab selects nothing either.
  EXPECT_FALSE(Line(Native(*Form1->Edit1))->hasSelectedText());
}

TEST_F(WindowTest, TheChosenItemIsTheGroupsOnlyStop) {
  ChooseItem(2);
  Native(*Form1->CheckBox1)->setFocus();
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusWidget(), Item(2));
  Native(*Form1->Edit1)->setFocus();
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(FocusWidget(), Item(2));
  Key(Qt::Key_Tab);
  EXPECT_EQ(FocusWidget(), Native(*Form1->Edit1));
}

TEST_F(WindowTest, EnterGeneratesOnlyOnTheButton) {
  const std::string placeholder = EditText();
  struct Stop {
    const char* name;
    QWidget* widget;
  };
  const Stop others[] = {{"Edit1", Native(*Form1->Edit1)}, {"CheckBox1", Native(*Form1->CheckBox1)}, {"item", Item(0)}};
  for (const auto& stop : others) {
    stop.widget->setFocus();
    Key(Qt::Key_Return);
    Key(Qt::Key_Enter);
    EXPECT_EQ(EditText(), placeholder) << stop.name;
  }
  EXPECT_FALSE(Form1->CheckBox1->Checked());
  Native(*Form1->Button1)->setFocus();
  Key(Qt::Key_Return);
  EXPECT_TRUE(IsPassword(EditText(), 6, 8));
  EXPECT_EQ(FocusWidget(), Native(*Form1->Button1));  // generating does not move the focus
}

TEST_F(WindowTest, EnterActsOnReleaseNotOnPress) {
  Native(*Form1->Button1)->setFocus();
  const std::string before = EditText();
  QTest::keyPress(FocusWidget(), Qt::Key_Return);
  EXPECT_EQ(EditText(), before);
  QTest::keyRelease(FocusWidget(), Qt::Key_Return);
  EXPECT_NE(EditText(), before);
  // Pressed on another control, released on the button: nothing.
  const std::string after = EditText();
  QTest::keyPress(Native(*Form1->Edit1), Qt::Key_Return);
  QTest::keyRelease(Native(*Form1->Button1), Qt::Key_Return);
  EXPECT_EQ(EditText(), after);
  // With a modifier held: nothing.
  QTest::keyClick(Native(*Form1->Button1), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(EditText(), after);
}

TEST_F(WindowTest, EscapeNeitherClosesNorClicks) {
  const std::string before = EditText();
  for (QWidget* w : {Native(*Form1->Edit1), Native(*Form1->Button1), Native(*Form1->CheckBox1), Item(0)}) {
    w->setFocus();
    Key(Qt::Key_Escape);
  }
  EXPECT_TRUE(Native(*Form1)->isVisible());
  EXPECT_FALSE(Application->Terminated());
  EXPECT_EQ(EditText(), before);
}

TEST_F(WindowTest, ArrowsMoveTheChoiceAndWrap) {
  Item(0)->setFocus();
  const std::string before = EditText();
  struct Step {
    int key;
    int chosen;
  };
  const Step steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 0},  // last -> first
                        {Qt::Key_Up, 2},   {Qt::Key_Left, 1},  {Qt::Key_Up, 0}, {Qt::Key_Up, 2}};
  for (const auto& step : steps) {
    Key(step.key);
    EXPECT_EQ(Form1->RadioGroup1->ItemIndex(), step.chosen);
    EXPECT_EQ(FocusWidget(), Item(step.chosen));
  }
  EXPECT_EQ(EditText(), before);  // choosing generates nothing
}

TEST_F(WindowTest, EachItemGivesLengthsInItsRange) {
  struct Range {
    int item, shortest, longest;
  };
  for (const Range r : {Range{0, 6, 8}, Range{1, 8, 15}, Range{2, 16, 24}}) {
    ChooseItem(r.item);
    ASSERT_EQ(Form1->RadioGroup1->ItemIndex(), r.item);
    std::set<std::size_t> lengths;
    for (int i = 0; i < 200; ++i) {
      ClickButton();
      ASSERT_TRUE(IsPassword(EditText(), r.shortest, r.longest)) << "item " << r.item;
      lengths.insert(EditText().size());
    }
    EXPECT_EQ(lengths.size(), static_cast<std::size_t>(r.longest - r.shortest + 1)) << "item " << r.item;
  }
}

TEST_F(WindowTest, AClickReplacesWhateverTheFieldHeld) {
  Native(*Form1->Edit1)->setFocus();
  Line(Native(*Form1->Edit1))->clear();
  QTest::keyClicks(Native(*Form1->Edit1), "my own text");
  ASSERT_EQ(EditText(), "my own text");
  ClickButton();
  EXPECT_TRUE(IsPassword(EditText(), 6, 8));
  const std::string first = EditText();
  ClickButton();
  EXPECT_TRUE(IsPassword(EditText(), 6, 8));
  EXPECT_NE(EditText(), first);  // the next password replaces the first, not joins it
}

TEST_F(WindowTest, WithTheBoxTickedThePasswordIsSelectedAndCopied) {
  QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
  QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(Form1->CheckBox1->Checked());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));  // ticking alone copies nothing
  for (int click = 0; click < 2; ++click) {
    ClickButton();
    const QString shown = QString::fromStdString(EditText());
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_NE(mime, nullptr);
    EXPECT_EQ(mime->text(), shown);  // exactly the password, no line break
    EXPECT_EQ(mime->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
    EXPECT_EQ(Form1->Edit1->SelStart(), 0);
    EXPECT_EQ(Form1->Edit1->SelLength(), shown.size());
    EXPECT_EQ(FocusWidget(), Native(*Form1->Button1));  // the click focused the button; copying keeps it there
  }
}

TEST_F(WindowTest, WithTheBoxUntickedTheClipboardIsLeftAlone) {
  QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
  ClickButton();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
  EXPECT_EQ(Form1->Edit1->SelLength(), 0);
  // Ticking and unticking again copies and clears nothing.
  QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(Form1->CheckBox1->Checked());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("earlier"));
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
  for (const auto& r : rows) {
    clipboard->setText(QStringLiteral("earlier"));
    edit.SetEchoMode(r.mode);
    edit.SetText(r.text);
    if (r.select_all) edit.SelectAll();
    edit.CopyToClipboard();
    EXPECT_EQ(clipboard->text(), r.expected) << r.name;
    if (r.select_all && !r.text.empty()) {
      EXPECT_EQ(edit.SelStart(), 0) << r.name;
      EXPECT_EQ(edit.SelLength(), Utf8Length(r.text)) << r.name;
    }
  }
  edit.SetEchoMode(TEchoMode::emNormal);
}
