// The window's frame on Wayland alone, where the program draws its own title bar: run under a
// real compositor (tests/tools/with_weston.sh) on Qt's Wayland platform. A request the
// compositor refuses ends the whole test program with a protocol error instead of passing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

#include "tests/qt/qt_fixture.h"
#include "toolkit/qt/qt_title_bar.h"

namespace {

class WaylandFrameTest : public QtWindowTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QtWindowTest::SetUp();
    ASSERT_NE(Bar(), nullptr) << "the window draws no title bar of its own";
  }
  QWidget* Window() const { return Native(*Form1); }
  TitleBar* Bar() const { return Window()->findChild<TitleBar*>(); }
  QToolButton* FrameButton(const QString& name) const {
    for (auto* button : Bar()->findChildren<QToolButton*>())
      if (button->accessibleName() == name) return button;
    return nullptr;
  }
  /// Lets the compositor answer what the window asked for, or end it.
  static void LetTheCompositorAnswer() { QTest::qWait(1500); }
  void ExpectDesignedAndNormal(const QSize& designed) const {
    EXPECT_EQ(Window()->windowHandle()->windowStates() & ~Qt::WindowActive, Qt::WindowNoState);
    EXPECT_EQ(Window()->size(), designed);
    EXPECT_TRUE(Window()->isVisible());
  }
};

TEST_F(WaylandFrameTest, TheBarShowsTheTitleAndOffersMinimiseAndCloseOnly) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(Window()->windowFlags().testFlag(Qt::FramelessWindowHint)) << "Qt's own bar would offer maximise";
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->geometry(), QRect(0, 0, Window()->width(), Bar()->BarHeight()));
  EXPECT_GT(Bar()->BarHeight(), 0);

  QStringList names;
  for (auto* button : Bar()->findChildren<QToolButton*>()) {
    names << button->accessibleName();
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << "the frame is no stop of the Tab round";
    EXPECT_TRUE(button->isVisible());
  }
  names.sort();
  EXPECT_EQ(names, QStringList({QStringLiteral("Закрыть"), QStringLiteral("Свернуть")}));

  // The controls keep their designed places in a client area of the designed size below the bar.
  QWidget* client = Native(*Form1->Button1)->parentWidget();
  EXPECT_EQ(client->geometry(), QRect(0, Bar()->BarHeight(), Form1->Width(), Form1->Height()));
  EXPECT_EQ(Native(*Form1->Button1)->geometry().topLeft(),
            QPoint(Form1->Button1->BoundsRect().Left, Form1->Button1->BoundsRect().Top));
}

TEST_F(WaylandFrameTest, TheBarIsDrawnWithTheWindowsTitle) {
  // The bar draws the same twice with the title, and otherwise without it: the title is on it.
  const QString title = Window()->windowTitle();
  ASSERT_FALSE(title.isEmpty());
  const QImage with_title = Bar()->grab().toImage();
  Window()->setWindowTitle(QString());
  const QImage without_title = Bar()->grab().toImage();
  Window()->setWindowTitle(title);
  EXPECT_EQ(Bar()->grab().toImage(), with_title);
  EXPECT_NE(with_title, without_title);
}

TEST_F(WaylandFrameTest, DoubleClickOnTheBarKeepsTheWindowAsItIs) {
  const QSize designed = Window()->size();
  QTest::mouseDClick(Bar(), Qt::LeftButton, Qt::NoModifier, QPoint(Bar()->width() / 3, Bar()->height() / 2));
  LetTheCompositorAnswer();
  ExpectDesignedAndNormal(designed);
}

TEST_F(WaylandFrameTest, MinimiseThenRestoreBringsTheWindowBackAsItWas) {
  const QSize designed = Window()->size();
  QToolButton* minimise = FrameButton(QStringLiteral("Свернуть"));
  ASSERT_NE(minimise, nullptr);
  QTest::mouseClick(minimise, Qt::LeftButton);
  // Asked for at once; the protocol reports no minimised state back, so Qt forgets it later.
  EXPECT_TRUE(Window()->windowHandle()->windowStates().testFlag(Qt::WindowMinimized));
  LetTheCompositorAnswer();
  Window()->showNormal();
  LetTheCompositorAnswer();
  ExpectDesignedAndNormal(designed);
}

// Last: closing the main window ends the program's loop.
TEST_F(WaylandFrameTest, CloseEndsTheProgram) {
  QToolButton* close = FrameButton(QStringLiteral("Закрыть"));
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(Application->Terminated());
  QTest::mouseClick(close, Qt::LeftButton);
  QTest::qWait(200);
  EXPECT_TRUE(Application->Terminated());
}

}  // namespace
