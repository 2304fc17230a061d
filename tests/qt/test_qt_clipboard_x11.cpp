// What the copy step and the field by itself put on the X11 selections is marked as a secret for
// other programs, read back by another process (xclip) as another program would paste. What the
// tick decides (the password selected and on the clipboard, or neither) is tested in
// tests/window/ for both widget sets.
#include <QTest>

#include <functional>
#include <string>

#include "tests/qt/qt_fixture.h"
#include "tests/qt/native_access.h"
#include "toolkit/text_utils.h"

using ClipboardTest = QtWindowTest;

TEST_F(ClipboardTest, WhatTheCopyOrTheFieldPutsThereIsMarkedAsASecret) {
  // The copy box's copy; then, each with the box unticked, the field's own selection or copy.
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
    bool ticked = false;  // the copy box, for the click that makes the password
  };
  const Row rows[] = {
      {"the copy box ticked", "clipboard", [] {}, true},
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
  QWidget* box = Native(*Form1->CheckBox1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString selection = QString::fromLatin1(row.selection);
    auto read = [&](const QStringList& arguments) { return Xclip(arguments, {}, selection).second; };
    Xclip({QStringLiteral("-i")}, "held by another program", selection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return read({QStringLiteral("-o")}) == "held by another program"; }, 5000));
    if (Form1->CheckBox1->Checked() != row.ticked) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(Form1->CheckBox1->Checked(), row.ticked);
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
