// The copy step on X11, read back by another process (xclip), as another program would paste.
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "tests/qt/qt_fixture.h"
#include "toolkit/qt/qt_widgetset.h"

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
