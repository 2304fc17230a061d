// The copy step on X11, and what the field puts on the selections by itself, read back by another
// process (xclip), as another program would paste.
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <functional>
#include <string>

#include "tests/qt/qt_fixture.h"
#include "tests/qt/native_access.h"
#include "toolkit/text_utils.h"

namespace {

// What xclip printed, as text.
QString XclipText(const QStringList& arguments, const QByteArray& input = {}) {
  return QString::fromUtf8(Xclip(arguments, input).second);
}

QString Pasted() { return XclipText({QStringLiteral("-o")}); }

void SetByAnotherProgram(const QByteArray& text) {
  // xclip keeps serving its text from a process of its own until someone replaces it.
  Xclip({QStringLiteral("-i")}, text);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Pasted() == QString::fromUtf8(text); }, 5000));
}

}  // namespace

using ClipboardTest = QtWindowTest;

TEST_F(ClipboardTest, TickedEachClickReplacesTheClipboardWithThePasswordShown) {
  SetByAnotherProgram("held by another program");
  ASSERT_EQ(Pasted(), QStringLiteral("held by another program"));
  QTest::mouseClick(Native(*Form1->CheckBox1), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(Pasted(), QStringLiteral("held by another program"));  // ticking alone copies nothing
  ClickButton();
  const QString first = QString::fromStdString(EditText());
  EXPECT_TRUE(IsPassword(EditText(), 6, 8));
  EXPECT_EQ(Pasted(), first);
  ClickButton();
  const QString second = QString::fromStdString(EditText());
  EXPECT_EQ(Pasted(), second);  // only the second is left
  const QString targets = XclipText({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("TARGETS")});
  EXPECT_TRUE(targets.contains(QStringLiteral("x-kde-passwordManagerHint"))) << targets.toStdString();
  EXPECT_EQ(XclipText({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("x-kde-passwordManagerHint")}),
            QStringLiteral("secret"));
  EXPECT_EQ(Form1->Edit1->SelStart(), 0);
  EXPECT_EQ(Form1->Edit1->SelLength(), second.size());
}

TEST_F(ClipboardTest, UntickedAClickLeavesTheClipboardAndTheSelectionAlone) {
  SetByAnotherProgram("held by another program");
  ClickButton();
  EXPECT_TRUE(IsPassword(EditText(), 6, 8));
  EXPECT_EQ(Pasted(), QStringLiteral("held by another program"));
  EXPECT_FALSE(qobject_cast<QLineEdit*>(Native(*Form1->Edit1))->hasSelectedText());
}

TEST_F(ClipboardTest, WhatTheFieldSelectsOrCopiesByItselfIsMarkedAsASecret) {
  // Each with the box unticked: only the field's own selection or copy puts the password there.
  QWidget* field = Native(*Form1->Edit1);
  const auto select_by_keys = [&] {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
  };
  struct Row {
    const char* name;
    const char* selection;  // as xclip names it
    std::function<void()> act;
  };
  const Row rows[] = {
      {"Home, Shift+End", "primary", select_by_keys},
      {"a drag across it", "primary",
       [&] {
         const int middle = field->height() / 2;
         QTest::mousePress(field, Qt::LeftButton, {}, QPoint(1, middle));
         QTest::mouseMove(field, QPoint(field->width() - 2, middle));
         QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(field->width() - 2, middle));
       }},
      {"a double click (the password is one word)", "primary",
       [&] {
         // QTest's double click ends with the double-click event; a mouse's ends with a release.
         const QPoint at(field->width() / 8, field->height() / 2);
         QTest::mouseDClick(field, Qt::LeftButton, {}, at);
         QTest::mouseRelease(field, Qt::LeftButton, {}, at);
       }},
      {"Ctrl+C after Home, Shift+End", "clipboard",
       [&] {
         select_by_keys();
         QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString selection = QString::fromLatin1(row.selection);
    auto read = [&](const QStringList& arguments) { return Xclip(arguments, {}, selection).second; };
    Xclip({QStringLiteral("-i")}, "held by another program", selection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return read({QStringLiteral("-o")}) == "held by another program"; }, 5000));
    ClickButton();
    std::string password = EditText();
    ASSERT_TRUE(IsPassword(password, 6, 8));
    row.act();
    EXPECT_EQ(Form1->Edit1->SelLength(), static_cast<int>(password.size())) << "the field did not select it all";
    // Pasted elsewhere, as a middle click pastes PRIMARY: the password, marked as a secret.
    const QByteArray pasted = read({QStringLiteral("-o")});
    EXPECT_TRUE(pasted == QByteArray::fromStdString(password))
        << "pasted: " << pasted.size() << " bytes, not the password";
    const QString targets =
        QString::fromUtf8(read({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("TARGETS")}));
    EXPECT_TRUE(targets.contains(QStringLiteral("x-kde-passwordManagerHint"))) << targets.simplified().toStdString();
    EXPECT_EQ(read({QStringLiteral("-o"), QStringLiteral("-t"), QStringLiteral("x-kde-passwordManagerHint")}),
              "secret");
    WipeString(password);
  }
}
