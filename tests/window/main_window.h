// The main window made for a test as the program makes it, shared by the widget sets' fixtures:
// the layer's part once (main_window.cpp), the native part in each fixture (tests/qt/,
// tests/win32/).
#pragma once

#include <gtest/gtest.h>

/// Makes the main window as the program does (CreateForm), shows it and makes it active.
void OpenMainWindow();
/// Frees the main window and undoes what a test put in place (the widget set's fixture).
void CloseMainWindow();
/// Makes the shown main window the active one and waits until it is (the widget set's fixture).
/// Fails the test when it cannot.
void ActivateMainWindow();
/// Frees the main window through the layer.
void FreeMainWindow();

/// A way the main window's field goes, for the tests of what it leaves behind.
struct FieldGoing {
  const char* name;
  void (*go)();
};
/// The field alone (freed through the layer), and the window with it.
extern const FieldGoing kFieldGoings[2];

/// A test with a fresh main window (OpenMainWindow), closed after it (CloseMainWindow).
class MainWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override { OpenMainWindow(); }
  void TearDown() override { CloseMainWindow(); }
};
