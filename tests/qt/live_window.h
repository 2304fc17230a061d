// The main window made as the program makes it, shown and active, on the real Qt widget set: a
// small fixture for tests that look at what Qt itself shows and tells.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include "toolkit/application.h"
#include "toolkit/qt/qt_widgetset.h"
#include "ui/main_window.h"

class LiveWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!Application->Initialized()) Application->Initialize();
  }
  void SetUp() override {
    Application->CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    Form1->Show();
    QWidget* window = QtWidget(*Form1);
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  void TearDown() override {
    delete Form1;
    Form1 = nullptr;
    QCoreApplication::processEvents();
  }

  static QWidget* Native(const TControl& control) { return QtWidget(control); }
  static QWidget* Item(int index) { return QtRadioItem(*Form1->RadioGroup1, index); }
  /// Presses and releases a key on the widget with the focus, as the keyboard would.
  static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }
};
