// What the window shows of the keyboard focus on the real Qt widget set: each stop reached by
// Tab or Shift+Tab draws its focus indicator, and only that stop; the field shows its selection
// only while it has the focus, and entering it selects nothing; only the field with the focus
// shows a caret.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "tests/qt/qt_fixture.h"
#include "tests/qt/native_access.h"

namespace {

using FocusIndicatorTest = QtWindowTest;

/// The keyboard stops in Tab order: the field, the button, the box and the chosen radio item.
std::vector<QWidget*> Stops() {
  return {QtWidget(Form1->Edit1->Native()), QtWidget(Form1->Button1->Native()), QtWidget(Form1->CheckBox1->Native()),
          QtRadioItem(NativeGroupOf(*Form1->RadioGroup1), Form1->RadioGroup1->ItemIndex())};
}

const char* const kStopNames[] = {"Edit1", "Button1", "CheckBox1", "chosen radio item"};

/// Pixels of `image` in `colour`.
int PixelsOf(const QImage& image, QColor colour) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) count += QColor(rgb.pixel(x, y)) == colour ? 1 : 0;
  return count;
}

struct Walk {
  const char* name;
  Qt::KeyboardModifiers modifiers;
  int step;  // +1: the next stop in Tab order, -1: the previous one
};

const Walk kWalks[] = {{"Tab", Qt::NoModifier, +1}, {"Shift+Tab", Qt::ShiftModifier, -1}};

TEST_F(FocusIndicatorTest, TheStopReachedByTheKeyboardAndOnlyItShowsTheIndicator) {
  for (const Walk& walk : kWalks) {
    SCOPED_TRACE(walk.name);
    const std::vector<QWidget*> stops = Stops();
    const int count = static_cast<int>(stops.size());
    // shown[f][s]: the rendering of stop s while stop f has the focus.
    std::vector<std::vector<QImage>> shown(stops.size());
    int at = 0;  // the field has the focus when the window opens
    ASSERT_EQ(QApplication::focusWidget(), stops[0]);
    for (int i = 0; i < count; ++i) {
      Key(Qt::Key_Tab, walk.modifiers);
      at = (at + walk.step + count) % count;
      ASSERT_EQ(QApplication::focusWidget(), stops[static_cast<std::size_t>(at)]) << kStopNames[at];
      for (QWidget* stop : stops) shown[static_cast<std::size_t>(at)].push_back(stop->grab().toImage());
    }
    for (int s = 0; s < count; ++s) {
      const auto& focused = shown[static_cast<std::size_t>(s)][static_cast<std::size_t>(s)];
      for (int f = 0; f < count; ++f) {
        if (f == s) continue;
        const auto& elsewhere = shown[static_cast<std::size_t>(f)][static_cast<std::size_t>(s)];
        EXPECT_TRUE(focused != elsewhere)
            << kStopNames[s] << " looks the same with the focus on it as on " << kStopNames[f];
        // The field's caret blinks while it has the focus; every other rendering is still.
        const int other = f == 0 ? 1 : 0;
        if (other != s && other != f) {
          EXPECT_TRUE(elsewhere == shown[static_cast<std::size_t>(other)][static_cast<std::size_t>(s)])
              << kStopNames[s] << " changes while the focus is elsewhere (" << kStopNames[f] << ", "
              << kStopNames[other] << ")";
        }
      }
    }
  }
}

TEST_F(FocusIndicatorTest, TheFieldShowsItsSelectionOnlyWhileItHasTheFocus) {
  auto* field = qobject_cast<QLineEdit*>(Native(*Form1->Edit1));
  ASSERT_NE(field, nullptr);
  const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
  Form1->CheckBox1->SetChecked(true);
  QTest::mouseClick(Native(*Form1->Button1), Qt::LeftButton);  // the copy step selects it all
  ASSERT_TRUE(field->hasSelectedText());
  ASSERT_EQ(QApplication::focusWidget(), Native(*Form1->Button1));

  struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QWidget* focus;
    bool shows;
  };
  const Step steps[] = {
      {"focus on the button after the click", Qt::Key_unknown, Qt::NoModifier, Native(*Form1->Button1), false},
      {"Shift+Tab back into the field", Qt::Key_Tab, Qt::ShiftModifier, field, true},
      {"Tab on to the button", Qt::Key_Tab, Qt::NoModifier, Native(*Form1->Button1), false},
      {"Tab on to the box", Qt::Key_Tab, Qt::NoModifier, Native(*Form1->CheckBox1), false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.key != Qt::Key_unknown) Key(step.key, step.modifiers);
    ASSERT_EQ(QApplication::focusWidget(), step.focus);
    EXPECT_TRUE(field->hasSelectedText()) << "the selection itself stays";
    const int painted = PixelsOf(field->grab().toImage(), highlight);
    if (step.shows) EXPECT_GT(painted, 20);
    else EXPECT_EQ(painted, 0);
  }
}

/// Renderings of `widget` over 1.2 s, one every 100 ms: a caret that blinks (on and off every
/// half second) shows in two different ones.
std::vector<QImage> Samples(QWidget* widget) {
  // What the last key or click started (the new text, its selection, a focus change) is painted
  // first, so that only what changes by itself afterwards tells samples apart.
  QTest::qWait(300);
  std::vector<QImage> samples;
  for (int i = 0; i < 12; ++i) {
    samples.push_back(widget->grab().toImage());
    QTest::qWait(100);
  }
  return samples;
}

bool AllTheSame(const std::vector<QImage>& samples) {
  return std::all_of(samples.begin(), samples.end(), [&](const QImage& image) { return image == samples.front(); });
}

TEST_F(FocusIndicatorTest, OnlyTheFocusedFieldShowsItsCaret) {
  auto* field = qobject_cast<QLineEdit*>(Native(*Form1->Edit1));
  ASSERT_NE(field, nullptr);
  // The copy step selects the password in the field while the button keeps the focus.
  Form1->CheckBox1->SetChecked(true);
  QTest::mouseClick(Native(*Form1->Button1), Qt::LeftButton);
  ASSERT_TRUE(field->hasSelectedText());
  ASSERT_EQ(QApplication::focusWidget(), Native(*Form1->Button1));
  EXPECT_TRUE(AllTheSame(Samples(field))) << "a caret blinks in the field without the focus";

  Key(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), field);
  EXPECT_FALSE(AllTheSame(Samples(field))) << "no caret blinks in the field with the focus";

  Key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), Native(*Form1->Button1));
  EXPECT_TRUE(AllTheSame(Samples(field))) << "the caret goes on blinking after the focus left";
}

TEST_F(FocusIndicatorTest, EnteringTheFieldByTheKeyboardSelectsNothing) {
  auto* field = qobject_cast<QLineEdit*>(Native(*Form1->Edit1));
  ASSERT_NE(field, nullptr);
  struct Entry {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
  };
  const Entry entries[] = {
      {"Tab round from the field back to it",
       {{Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier},
        {Qt::Key_Tab, Qt::NoModifier}}},
      {"Shift+Tab back from the button", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Tab, Qt::ShiftModifier}}},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    for (const auto& [key, modifiers] : entry.keys) Key(key, modifiers);
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(Form1->Edit1->SelLength(), 0);
  }
}

}  // namespace
