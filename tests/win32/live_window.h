// The main window made as the program makes it, shown and active, on the real Win32 widget set:
// a small fixture for tests that look at what the window shows and tells.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/win32/win_helpers.h"
#include "toolkit/application.h"
#include "toolkit/win32/win32_application.h"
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
    HWND window = Native(*Form1);
    ASSERT_NE(window, nullptr);
    SetForegroundWindow(window);
    ASSERT_TRUE(wintest::WaitFor([&] { return GetActiveWindow() == window && GetFocus() != nullptr; }, 10));
    Settle();
  }
  void TearDown() override {
    delete Form1;
    Form1 = nullptr;
    Settle();
  }

  static HWND Native(const TControl& control) { return static_cast<HWND>(Win32Window(control)); }
  static HWND Item(int index) { return static_cast<HWND>(Win32RadioItem(*Form1->RadioGroup1, index)); }
  static HWND AppWindow() { return static_cast<HWND>(Win32ApplicationWindow()); }

 public:
  /// Handles every message waiting, until 50 ms pass without one.
  static void Settle() {
    for (int quiet = 0; quiet < 5;) {
      MSG message;
      bool any = false;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      quiet = any ? 0 : quiet + 1;
      if (!any) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
};
