// A fresh main window on the real Qt widget set for each test.
#include "tests/qt/qt_fixture.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include "gen/random.h"
#include "toolkit/qt/qt_widgetset.h"

void QtWindowTest::SetUpTestSuite() {
  if (!Application->Initialized()) Application->Initialize();
}

void QtWindowTest::SetUp() {
  Application->CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  ASSERT_EQ(Application->MainForm(), Form1);
  Form1->Show();
  QWidget* window = Native(*Form1);
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

void QtWindowTest::TearDown() {
  SetRandomWordSourceForTesting({});
  delete Form1;
  Form1 = nullptr;
  QCoreApplication::processEvents();
}

QWidget* QtWindowTest::Native(const TControl& control) const { return QtWidget(control); }
QWidget* QtWindowTest::Item(int index) const { return QtRadioItem(*Form1->RadioGroup1, index); }
QWidget* QtWindowTest::FocusWidget() const { return QApplication::focusWidget(); }

void QtWindowTest::Key(int qt_key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = FocusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, static_cast<Qt::Key>(qt_key), modifiers);
}

void QtWindowTest::ClickButton() { QTest::mouseClick(Native(*Form1->Button1), Qt::LeftButton); }

void QtWindowTest::ChooseItem(int index) { QTest::mouseClick(Item(index), Qt::LeftButton); }

BoxWatcher::BoxWatcher(QMessageBox::StandardButton answer) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     box->standardButton(box->defaultButton())});
    if (while_open) while_open();
    box->button(answer)->click();
  });
  timer_.start();
}
