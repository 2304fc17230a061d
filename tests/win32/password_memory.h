// Searches this process's memory, on the Win32 widget set, for the text a field showed: while it
// shows, once the next password has replaced it, once the field has gone (the window driver's
// searches, tests/window/window_driver.h).
#pragma once

#include <windows.h>

#include <memory>

#include "tests/window/window_driver.h"

namespace wintest {

/// The noted text (kept masked) and the places the system held it, between the searches.
class PasswordMemory {
 public:
  PasswordMemory();
  ~PasswordMemory();
  PasswordMemory(const PasswordMemory&) = delete;
  PasswordMemory& operator=(const PasswordMemory&) = delete;

  /// Notes the text `field` shows: the longest password, perhaps with a few characters after it.
  void Note(HWND field);
  /// While it shows, only the system may hold it: copies elsewhere are unwanted. From now on the
  /// clipboard's block of it, if it is on the clipboard, is looked at when the clipboard is
  /// emptied.
  window::PasswordCopies WhileShown();
  /// Once `field` shows the next password: neither the field's buffer nor the clipboard's block
  /// nor the program's heap or the rest of memory holds the noted text; the system's own layout
  /// of the field's text as it was is let be (in UTF-16, in a heap of the system).
  window::PasswordCopies AfterReplaced(HWND field);
  /// Once the field has gone: its buffer holds nothing of the noted text.
  window::PasswordCopies AfterFieldWent();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace wintest
