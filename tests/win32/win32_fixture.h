// A fresh main window on the real Win32 widget set for each test (under Wine on the test
// display; the layer's part is tests/window/main_window.h), keys posted to the focused control
// as the keyboard would deliver them, the window driver of the shared behaviour tests, and a
// watcher that answers error boxes.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/password_check.h"
#include "tests/window/main_window.h"
#include "toolkit/application.h"
#include "ui/main_window.h"

/// Dispatches this thread's waiting messages until none arrive for a moment.
void SettleMessages();

/// The process's GDI and USER objects: as the system counts them, or where it does not (Wine),
/// the entries in use in the process's GDI handle table and the process's windows.
struct GuiObjects {
  DWORD gdi;
  DWORD user;
};
GuiObjects CountGuiObjects();

/// A test with a fresh main window (OpenMainWindow) and helpers that reach its native controls.
class Win32WindowTest : public MainWindowTest {
 protected:
  static HWND Native(const TControl& control);
  static HWND Item(int index);
  static HWND AppWindow();

  /// Presses and releases `vk` on whichever control has the focus at each step (a key going up
  /// reaches the control that has the focus by then), with Shift held when asked.
  void Key(UINT vk, bool shift = false);
  /// Dispatches the waiting messages until none arrive for a moment.
  void Settle() { SettleMessages(); }
  void ClickButton();
  void ChooseItem(int index);
  void TickCopyBox();

  std::string EditText() const { return Form1->Edit1->Text(); }
  /// EM_GETSEL of Edit1: start and end.
  std::pair<DWORD, DWORD> EditSelection() const;
};

/// While it lives, answers every error box of this thread with `answer` (IDOK or IDCANCEL),
/// recording what each one showed while it was open.
class BoxWatcher {
 public:
  struct Box {
    std::string caption;
    std::string text;
    bool error_icon = false;   // the system's error icon
    bool other_icon = false;   // an icon, but not that one
    std::vector<int> buttons;  // the commands of its shown buttons (IDOK, IDCANCEL, ...), in order
    int default_id = 0;        // the command Enter gives, or 0
    HWND owner = nullptr;
    bool owner_enabled = false;
  };
  explicit BoxWatcher(int answer);
  ~BoxWatcher();
  std::vector<Box> boxes;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
  // Win32 calls both with its own convention (stdcall on i686), hence named CALLBACK functions.
  static BOOL CALLBACK AnswerIfNewBox(HWND, LPARAM);
  static BoxWatcher* current_;
  int answer_;
  UINT_PTR timer_ = 0;
  std::vector<HWND> answered_;
};
