// The window's frame on Wayland alone, where the program draws its own title bar: run under a
// real compositor (tests/tools/with_weston.sh) on Qt's Wayland platform. A request the
// compositor refuses ends the whole test program with a protocol error instead of passing.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <utility>

#include "tests/qt/native_access.h"
#include "tests/qt/qt_fixture.h"
#include "toolkit/exceptions.h"
#include "toolkit/qt/qt_title_bar.h"

using qt::DrawOwnFrame;
using qt::TitleBar;

namespace {

class WaylandFrameTest : public QtWindowTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QtWindowTest::SetUp();
    ASSERT_NE(Bar(), nullptr) << "the window draws no title bar of its own";
  }
  QWidget* Window() const { return Native(*Form1); }
  TitleBar* Bar() const { return TitleBarOf(*Window()); }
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

/// The names of the frame buttons on `bar`, sorted.
QStringList ButtonNames(const TitleBar& bar) {
  QStringList names;
  for (auto* button : bar.findChildren<QToolButton*>()) names << button->accessibleName();
  names.sort();
  return names;
}

/// A drag across the middle of `bar`, then a double click on it.
void DragAndDoubleClick(TitleBar* bar) {
  const QPoint middle(bar->width() / 3, bar->height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, middle);
  QTest::mouseMove(bar, middle + QPoint(40, 30));
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, middle + QPoint(40, 30));
  QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, middle);
}

// The system's getrandom(2) fails from now on (this program is linked with
// tests/tools/getrandom_fault.cpp, whose getrandom comes before the C library's).
void FailDraws() { setenv("KVIRLIND_GETRANDOM_FAULT", "eio", 1); }

TEST_F(WaylandFrameTest, TheBarShowsTheTitleAndOffersMinimiseAndCloseOnly) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(Window()->windowFlags().testFlag(Qt::FramelessWindowHint)) << "Qt's own bar would offer maximise";
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->geometry(),
            QRect(TitleBar::kBorder, TitleBar::kBorder, Window()->width() - 2 * TitleBar::kBorder, Bar()->BarHeight()));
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
  EXPECT_EQ(client->geometry(), QRect(QPoint(Bar()->FrameMargins().left(), Bar()->FrameMargins().top()),
                                      QSize(Form1->Width(), Form1->Height())));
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

/// The first and last column in which `a` and `b` (of one size) differ; {-1, -1} when alike.
std::pair<int, int> DifferingColumns(const QImage& a, const QImage& b) {
  std::pair<int, int> columns(-1, -1);
  for (int x = 0; x < a.width(); ++x)
    for (int y = 0; y < a.height(); ++y)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (columns.first < 0) columns.first = x;
        columns.second = x;
        break;
      }
  return columns;
}

/// The clear columns between the icon and the title on the bar of `window`: what drawing the
/// icon changes ends there, and what drawing the title changes starts after them.
int GapBetweenIconAndTitle(QWidget& window) {
  TitleBar& bar = *TitleBarOf(window);
  const QImage whole = bar.grab().toImage();
  const QString title = window.windowTitle();
  window.setWindowTitle(QString());
  const QImage without_title = bar.grab().toImage();
  window.setWindowTitle(title);
  const QIcon icon = window.windowIcon();
  QPixmap clear(32, 32);
  clear.fill(Qt::transparent);
  window.setWindowIcon(QIcon(clear));
  const QImage without_icon = bar.grab().toImage();
  window.setWindowIcon(icon);
  const auto [icon_left, icon_right] = DifferingColumns(whole, without_icon);
  const auto [title_left, title_right] = DifferingColumns(whole, without_title);
  EXPECT_GE(icon_left, 0) << "no icon on the bar";
  EXPECT_GE(title_left, 0) << "no title on the bar";
  return title_left - icon_right - 1;
}

/// The application's style with title bars twice as high, as a screen of twice the density has.
class TallTitleBars : public QProxyStyle {
 public:
  TallTitleBars() : QProxyStyle(QApplication::style()->name()) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TitleBarHeight ? 2 * size : size;
  }
};

TEST_F(WaylandFrameTest, TheTitleStandsClearOfTheIconByAGapThatGrowsWithTheBar) {
  // The main window, and a window of the same kind whose bar is twice as high, with an icon
  // large enough to fill the room the bar gives it.
  QWidget tall;
  tall.resize(Window()->size());
  TitleBar* tall_bar = DrawOwnFrame(&tall, true, true);
  TallTitleBars style;
  tall_bar->setStyle(&style);
  tall_bar->Place();
  tall.setWindowTitle(Window()->windowTitle());
  QPixmap large_icon(128, 128);
  large_icon.fill(Qt::darkGreen);
  tall.setWindowIcon(QIcon(large_icon));
  ASSERT_EQ(tall_bar->height(), 2 * Bar()->height());
  for (QWidget* window : {Window(), &tall}) {
    const int height = TitleBarOf(*window)->height();
    SCOPED_TRACE("a bar " + std::to_string(height) + " pixels high");
    const int gap = GapBetweenIconAndTitle(*window);
    // A few pixels on a bar of the usual height, as many more as the bar is higher.
    EXPECT_GE(gap, height / 8);
    EXPECT_LE(gap, height / 2);
  }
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

TEST_F(WaylandFrameTest, TheFrameShowsWhetherTheWindowIsActive) {
  // The compositor makes no window active here: the program is told so itself.
  const QRect top(0, 0, Window()->width(), Bar()->geometry().bottom() + 1);  // the border and the bar
  QApplication::setActiveWindow(Window());
  ASSERT_TRUE(Window()->isActiveWindow());
  const QImage active = Window()->grab(top).toImage();
  const QRgb active_border = Window()->grab().toImage().pixel(0, Window()->height() / 2);
  QApplication::setActiveWindow(nullptr);
  ASSERT_FALSE(Window()->isActiveWindow());
  const QImage inactive = Window()->grab(top).toImage();
  const QImage whole = Window()->grab().toImage();
  EXPECT_NE(active, inactive);
  // The border runs along every edge, in a colour of its own.
  const int b = TitleBar::kBorder;
  EXPECT_EQ(Bar()->geometry(), QRect(b, b, Window()->width() - 2 * b, Bar()->BarHeight()));
  const QColor window_colour = Window()->palette().color(QPalette::Window);
  for (const QPoint at : {QPoint(0, whole.height() / 2), QPoint(whole.width() - 1, whole.height() / 2),
                          QPoint(whole.width() / 2, 0), QPoint(whole.width() / 2, whole.height() - 1)}) {
    SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y()).toStdString());
    EXPECT_EQ(whole.pixel(at), Window()->palette().color(QPalette::Mid).rgb());
    EXPECT_NE(whole.pixel(at), window_colour.rgb());
  }
  EXPECT_EQ(active_border, Window()->palette().color(QPalette::Dark).rgb());
  // And back: the same as before.
  QApplication::setActiveWindow(Window());
  EXPECT_EQ(Window()->grab(top).toImage(), active);
}

TEST_F(WaylandFrameTest, TheErrorBoxDrawsItsOwnFrameAndOkGoesOnAfterEveryMoveOnIt) {
  struct Seen {
    bool frameless = false;
    QStringList buttons;
    bool bar_shown = false;
    bool shown_after = false;
  } seen;
  BoxWatcher watcher(QMessageBox::Ok);
  watcher.while_open = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen.frameless = box->windowFlags().testFlag(Qt::FramelessWindowHint);
    auto* bar = TitleBarOf(*box);
    ASSERT_NE(bar, nullptr) << "the box draws no title bar of its own";
    seen.buttons = ButtonNames(*bar);
    seen.bar_shown = bar->isVisible();
    // The box's contents lie below the bar, within the border.
    EXPECT_EQ(box->contentsMargins(), bar->FrameMargins());
    DragAndDoubleClick(bar);
    LetTheCompositorAnswer();
    seen.shown_after = box->isVisible();
  };
  FailDraws();
  const std::string before = Form1->Edit1->Text();
  ClickButton();
  ASSERT_EQ(watcher.boxes.size(), 1u);
  EXPECT_EQ(watcher.boxes[0].transient_parent, Window()->windowHandle()) << "the box belongs to no window";
  EXPECT_TRUE(seen.frameless) << "Qt's own frame offers maximise";
  EXPECT_EQ(seen.buttons, QStringList({QStringLiteral("Закрыть")}));
  EXPECT_TRUE(seen.bar_shown);
  EXPECT_TRUE(seen.shown_after);
  EXPECT_EQ(Form1->Edit1->Text(), before);
  // OK went on: the program runs, and the next click makes a password.
  unsetenv("KVIRLIND_GETRANDOM_FAULT");
  ClickButton();
  EXPECT_TRUE(IsPassword(Form1->Edit1->Text(), 6, 8));
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(WaylandFrameTest, TheMainWindowsFrameButtonsAndBarLeaveTheProgramRunning) {
  const QSize designed = Window()->size();
  DragAndDoubleClick(Bar());
  LetTheCompositorAnswer();
  ExpectDesignedAndNormal(designed);
  for (auto* button : Bar()->findChildren<QToolButton*>()) {
    if (button->accessibleName() == QStringLiteral("Закрыть")) continue;  // ends the loop, below
    SCOPED_TRACE(button->accessibleName().toStdString());
    QTest::mouseClick(button, Qt::LeftButton);
    LetTheCompositorAnswer();
    Window()->showNormal();
    LetTheCompositorAnswer();
    ExpectDesignedAndNormal(designed);
  }
  ClickButton();
  EXPECT_TRUE(IsPassword(Form1->Edit1->Text(), 6, 8));
}

// Closing the box is the same answer as Cancel: the program ends, with exit code 0.
TEST_F(WaylandFrameTest, TheErrorBoxsCloseButtonEndsTheProgramWithExitCodeZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        BoxWatcher watcher(QMessageBox::Ok);
        watcher.while_open = [] {
          auto* box = QApplication::activeModalWidget();
          auto* bar = box != nullptr ? TitleBarOf(*box) : nullptr;
          if (bar == nullptr) std::exit(4);
          for (auto* button : bar->findChildren<QToolButton*>())
            if (button->accessibleName() == QStringLiteral("Закрыть")) QTest::mouseClick(button, Qt::LeftButton);
        };
        FailDraws();
        ClickButton();
        std::exit(3);  // went on as after OK
      },
      ::testing::ExitedWithCode(0), "");
}

// What the program told the compositor about its toplevels, from its side of the protocol log
// (WAYLAND_DEBUG=client): the toplevel titled `child` was made a child of the one titled `parent`.
class SetsParentMatcher : public ::testing::MatcherInterface<const std::string&> {
 public:
  SetsParentMatcher(std::string child, std::string parent) : child_(std::move(child)), parent_(std::move(parent)) {}

  bool MatchAndExplain(const std::string& log, ::testing::MatchResultListener*) const override {
    std::map<std::string, std::string> toplevel;  // by title
    const std::regex title(R"re(xdg_toplevel@([0-9]+)\.set_title\("([^"]*)"\))re");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), title); it != std::sregex_iterator(); ++it)
      toplevel[(*it)[2].str()] = (*it)[1].str();
    if (!toplevel.contains(child_) || !toplevel.contains(parent_)) return false;
    return log.find("xdg_toplevel@" + toplevel[child_] + ".set_parent(xdg_toplevel@" + toplevel[parent_] + ")") !=
           std::string::npos;
  }
  void DescribeTo(std::ostream* os) const override {
    *os << "makes the toplevel \"" << child_ << "\" a child of \"" << parent_ << "\"";
  }

 private:
  std::string child_;
  std::string parent_;
};

// The box's toplevel is a child of the main window's, so the compositor keeps it above the
// window and hands it the keyboard; Escape on it still ends the program with exit code 0.
TEST_F(WaylandFrameTest, TheErrorBoxsToplevelIsAChildOfTheMainWindows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The box's process starts anew and logs its requests: libwayland reads this as it connects.
  ASSERT_TRUE(qputenv("WAYLAND_DEBUG", "client"));
  struct Unset {
    ~Unset() { qunsetenv("WAYLAND_DEBUG"); }
  } unset;
  const ::testing::Matcher<const std::string&> sets_parent(
      new SetsParentMatcher(Application->GetTitle(), Window()->windowTitle().toStdString()));
  EXPECT_EXIT(
      {
        BoxWatcher watcher(QMessageBox::Ok);
        watcher.while_open = [] {
          if (auto* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Escape);
        };
        FailDraws();
        ClickButton();
        std::exit(3);  // went on as after OK
      },
      ::testing::ExitedWithCode(0), sets_parent);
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
